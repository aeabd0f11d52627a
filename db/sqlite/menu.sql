-- MQ724 main-menu database, SQLite form: users, groups and program rights.
-- These tables may share one database file with the suite tables.
-- Every statement may be run again on an existing database.

-- Users. UserPwd holds the scrambled password, PwdUpdDate the time it was last set.
CREATE TABLE IF NOT EXISTS ZM_User (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID      NVARCHAR(20)  DEFAULT '',
    UserName    NVARCHAR(60)  DEFAULT '',
    UserPwd     NVARCHAR(100) DEFAULT '',
    PwdUpdDate  DATETIME      NULL,
    GrpID       NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_ZM_User_UserID ON ZM_User (UserID);

-- User groups. Rights are granted per group.
CREATE TABLE IF NOT EXISTS ZM_Group (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    GrpID       NVARCHAR(20)  DEFAULT '',
    GrpName     NVARCHAR(60)  DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_ZM_Group_GrpID ON ZM_Group (GrpID);

-- Program rights of a group, one row per group and program.
-- Each flag is Y for allowed: R run, A add, Q query and browse, U change, D delete, P print.
CREATE TABLE IF NOT EXISTS ZM_Right (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    GrpID       NVARCHAR(20)  DEFAULT '',
    ProgID      NVARCHAR(30)  DEFAULT '',
    RFlag       NVARCHAR(1)   DEFAULT '',
    AFlag       NVARCHAR(1)   DEFAULT '',
    QFlag       NVARCHAR(1)   DEFAULT '',
    UFlag       NVARCHAR(1)   DEFAULT '',
    DFlag       NVARCHAR(1)   DEFAULT '',
    PFlag       NVARCHAR(1)   DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_ZM_Right_GrpProg ON ZM_Right (GrpID, ProgID);
