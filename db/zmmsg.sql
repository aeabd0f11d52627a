-- Message catalogue (ZMMSG), kept in an SQLite file beside the program.
-- One row per message ID. Texts may hold the placeholders %%1, %%2 and %%3.
-- Every statement may be run again: a row that exists gets its text renewed.

CREATE TABLE IF NOT EXISTS Msg (MsgID varchar(30) PRIMARY KEY, MsgText text);

-- Start-up and program rights
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ProgStopRun', '程式停止執行!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorNoUserRec', '查無使用者資料,請由主選單登入後再執行!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorNoRunRight', '您沒有執行本程式的權限,請洽系統管理員!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('Connect_ZMMENU_Fail', '主選單資料庫連線失敗!');

-- Window modes
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('INITMODE', '初始模式');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('BROWSEMODE', '瀏覽模式');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ADDNEWMODE', '新增模式');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('UPDATEMODE', '修改模式');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('PRINTCFGMODE', '列印設定模式');

-- Moving between records
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('RecBOF', '已經是第一筆資料');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('RecEOF', '已經是最後一筆資料');

-- Saving, deleting and printing
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ADDED', '資料新增完成');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('UPDATED', '資料修改完成');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorIO', '資料存檔失敗,請檢查後重試!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ConfirmDelete', '確定要刪除這筆資料嗎?');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('NoDataToDelete', '沒有可以刪除的資料');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorDelRec', '資料刪除失敗!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('PrintOK', '列印完成');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorPrint', '列印失敗!');

-- Field checks
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorDate', '日期格式錯誤,請重新輸入!');

-- Common modules: record locks, grid rows and grid files
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorRNo', '找不到這筆記錄,可能已被其他人刪除!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorKey', '找不到這筆記錄,請檢查鍵值!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('USERID', '使用者:');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('EDITTIME', '鎖定時間:');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ConfirmEXEC?', '是否要繼續執行作業?');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('ErrorFGDelItem', '這筆資料已經標示刪除了!');
INSERT OR REPLACE INTO Msg (MsgID, MsgText) VALUES ('FileExist', '檔案已經存在,請改用其他檔名!');
