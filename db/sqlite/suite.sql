-- MQ724 suite database, SQLite form.
--
-- Conventions of this file:
--   * every table carries RNo, assigned by the database (read back with last_insert_rowid())
--   * dates are TEXT in the one form YYYY/MM/DD hh:mm:ss, declared DATETIME
--   * amounts are declared MONEY (numeric affinity), quantities NUMERIC(18,4)
--   * texts default to the empty string, UpdDate stays NULL until the first change
--   * code types, codes and parameter names compare without regard to letter case,
--     as on the office database servers the suite also runs on
-- Every statement may be run again on an existing database.

-- Suppliers (the 33 columns the supplier window knows).
CREATE TABLE IF NOT EXISTS SUPP (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SuppNo      NVARCHAR(30)  DEFAULT '',
    SuppSName   NVARCHAR(100) DEFAULT '',
    SuppName    NVARCHAR(200) DEFAULT '',
    SuppType    NVARCHAR(20)  DEFAULT '',
    Tel         NVARCHAR(60)  DEFAULT '',
    Fax         NVARCHAR(60)  DEFAULT '',
    Mobil       NVARCHAR(60)  DEFAULT '',
    ProdDscp    TEXT          DEFAULT '',
    BNo         NVARCHAR(10)  DEFAULT '',
    FacTel      NVARCHAR(60)  DEFAULT '',
    FacFax      NVARCHAR(60)  DEFAULT '',
    Zip         NVARCHAR(10)  DEFAULT '',
    AddrL1      NVARCHAR(100) DEFAULT '',
    AddrL2      NVARCHAR(200) DEFAULT '',
    AreaID      NVARCHAR(20)  DEFAULT '',
    PayType     NVARCHAR(100) DEFAULT '',
    PayCount    MONEY         NULL,
    PayTermCode NVARCHAR(20)  DEFAULT '',
    TaxRate     NVARCHAR(20)  DEFAULT '',
    IsMat       NVARCHAR(10)  DEFAULT '',
    IsSc        NVARCHAR(10)  DEFAULT '',
    Principal   NVARCHAR(60)  DEFAULT '',
    Contact     NVARCHAR(60)  DEFAULT '',
    ContactExt  NVARCHAR(20)  DEFAULT '',
    ContactSex  NVARCHAR(10)  DEFAULT '',
    EMail       NVARCHAR(200) DEFAULT '',
    MiscInfo    TEXT          DEFAULT '',
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL,
    SuppNameKey NVARCHAR(200) NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_SUPP_SuppNo ON SUPP (SuppNo);
DROP INDEX IF EXISTS idx_SUPP_SuppNo;
CREATE INDEX IF NOT EXISTS idx_SUPP_SuppType ON SUPP (SuppType);
CREATE INDEX IF NOT EXISTS idx_SUPP_AreaID ON SUPP (AreaID);
-- The duplicate check looks suppliers up by business number and by the
-- normalised name (SuppNameKey, null until the program fills it). The
-- program adds the name key and its index at start where they are missing.
CREATE INDEX IF NOT EXISTS idx_SUPP_BNo ON SUPP (BNo);

-- Bank accounts a supplier is paid to.
CREATE TABLE IF NOT EXISTS SBank (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SuppNo      NVARCHAR(30)  DEFAULT '',
    OpenDate    DATETIME      NULL,
    BankKey     NVARCHAR(20)  DEFAULT '',
    BankName    NVARCHAR(100) DEFAULT '',
    BankNo      NVARCHAR(40)  DEFAULT '',
    AccName     NVARCHAR(200) DEFAULT '',
    HChange     MONEY         DEFAULT 0,
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SBank_SuppNo ON SBank (SuppNo);

-- Remittances to suppliers, one row per transfer.
-- PayDate is kept as typed text, HChange and Extra as text as well.
CREATE TABLE IF NOT EXISTS SBank_I (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    PayDate     NVARCHAR(20)  DEFAULT '',
    DeptNo      NVARCHAR(20)  DEFAULT '',
    SuppNo      NVARCHAR(30)  DEFAULT '',
    TTDate      DATETIME      NULL,
    BankNO      NVARCHAR(20)  DEFAULT '',
    BankName    NVARCHAR(100) DEFAULT '',
    TBankNo     NVARCHAR(40)  DEFAULT '',
    TBankName   NVARCHAR(100) DEFAULT '',
    SBankKey    NVARCHAR(20)  DEFAULT '',
    SBankName   NVARCHAR(100) DEFAULT '',
    SBankNo     NVARCHAR(40)  DEFAULT '',
    SuppName    NVARCHAR(200) DEFAULT '',
    TCash       MONEY         DEFAULT 0,
    HChange     NVARCHAR(20)  DEFAULT '',
    Extra       NVARCHAR(100) DEFAULT '',
    RCash       MONEY         DEFAULT 0,
    SlipNo      NVARCHAR(20)  DEFAULT '',
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SBank_I_SuppNo ON SBank_I (SuppNo);

-- Banks, keyed by the three-digit bank code.
CREATE TABLE IF NOT EXISTS BANKCODE (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    BankNO      NVARCHAR(20)  DEFAULT '',
    BankName    NVARCHAR(100) DEFAULT '',
    BankSName   NVARCHAR(50)  DEFAULT '',
    ADDR        NVARCHAR(200) DEFAULT '',
    TEL         NVARCHAR(60)  DEFAULT '',
    CONTACT     NVARCHAR(60)  DEFAULT '',
    Remark      TEXT          DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_BANKCODE_BankNO ON BANKCODE (BankNO);

-- Shared code table (supplier types, areas, payment terms and methods, tax rates ...).
CREATE TABLE IF NOT EXISTS xxCODE (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    CodeType    NVARCHAR(20)  DEFAULT '' COLLATE NOCASE,
    Code        NVARCHAR(20)  DEFAULT '' COLLATE NOCASE,
    Dscp        NVARCHAR(100) DEFAULT '',
    Remark      TEXT          DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_xxCODE_TypeCode ON xxCODE (CodeType, Code);

-- Application log.
CREATE TABLE IF NOT EXISTS xxAPLOG (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID      NVARCHAR(20)  DEFAULT '',
    LoginWS     NVARCHAR(60)  DEFAULT '',
    ProgID      NVARCHAR(30)  DEFAULT '',
    ActionID    NVARCHAR(60)  DEFAULT '',
    LogMsg      TEXT          DEFAULT '',
    Remark      TEXT          DEFAULT '',
    FileDate    DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_xxAPLOG_FileDate ON xxAPLOG (FileDate);

-- Named parameters of the company data (edition, report header, HCT range and sender).
CREATE TABLE IF NOT EXISTS xxPARAM (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    ParamID     NVARCHAR(60)  DEFAULT '' COLLATE NOCASE,
    ParamValue  TEXT          DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_xxPARAM_ParamID ON xxPARAM (ParamID);

-- Running numbers per code and group.
CREATE TABLE IF NOT EXISTS xxNO (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    NoCode      NVARCHAR(20)  DEFAULT '',
    NoBy        NVARCHAR(20)  DEFAULT '',
    NoNext      INTEGER       DEFAULT 1,
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
-- One row per series: two workstations starting one at once count on from
-- the same row. A database holding a pair twice refuses the key; the program
-- lists such pairs at start and leaves them to be put right by hand.
CREATE UNIQUE INDEX IF NOT EXISTS ux_xxNO_CodeBy ON xxNO (NoCode, NoBy);
DROP INDEX IF EXISTS idx_xxNO_CodeBy;

-- Purchase receipts (head).
CREATE TABLE IF NOT EXISTS SIN (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SinNo       NVARCHAR(20)  DEFAULT '',
    SinDate     DATETIME      NULL,
    SuppNo      NVARCHAR(30)  DEFAULT '',
    DeptNo      NVARCHAR(20)  DEFAULT '',
    InvoiceNo   NVARCHAR(20)  DEFAULT '',
    Amount      MONEY         DEFAULT 0,
    Tax         MONEY         DEFAULT 0,
    Total       MONEY         DEFAULT 0,
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SIN_SuppNo ON SIN (SuppNo);
CREATE INDEX IF NOT EXISTS idx_SIN_SinNo ON SIN (SinNo);

-- Purchase receipt lines.
CREATE TABLE IF NOT EXISTS SIN_T (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SinNo       NVARCHAR(20)  DEFAULT '',
    SeqNo       INTEGER       DEFAULT 0,
    SuppNo      NVARCHAR(30)  DEFAULT '',
    ItemNo      NVARCHAR(30)  DEFAULT '',
    ItemName    NVARCHAR(200) DEFAULT '',
    Unit        NVARCHAR(10)  DEFAULT '',
    Qty         NUMERIC(18,4) DEFAULT 0,
    Price       MONEY         DEFAULT 0,
    Amount      MONEY         DEFAULT 0,
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SIN_T_SuppNo ON SIN_T (SuppNo);
CREATE INDEX IF NOT EXISTS idx_SIN_T_SinNo ON SIN_T (SinNo, SeqNo);

-- Purchase returns.
CREATE TABLE IF NOT EXISTS SOUT (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SoutNo      NVARCHAR(20)  DEFAULT '',
    SoutDate    DATETIME      NULL,
    SuppNo      NVARCHAR(30)  DEFAULT '',
    SinNo       NVARCHAR(20)  DEFAULT '',
    Amount      MONEY         DEFAULT 0,
    Tax         MONEY         DEFAULT 0,
    Total       MONEY         DEFAULT 0,
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SOUT_SuppNo ON SOUT (SuppNo);

-- Monthly supplier account balances.
CREATE TABLE IF NOT EXISTS Supp_S (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SuppNo      NVARCHAR(30)  DEFAULT '',
    YM          NVARCHAR(6)   DEFAULT '',
    PrevAmt     MONEY         DEFAULT 0,
    InAmt       MONEY         DEFAULT 0,
    OutAmt      MONEY         DEFAULT 0,
    PayAmt      MONEY         DEFAULT 0,
    BalAmt      MONEY         DEFAULT 0,
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_Supp_S_SuppNo ON Supp_S (SuppNo, YM);

-- Bank deposits and withdrawals.
CREATE TABLE IF NOT EXISTS BANK_I (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    BankNo      NVARCHAR(40)  DEFAULT '',
    TrDate      DATETIME      NULL,
    TrType      NVARCHAR(10)  DEFAULT '',
    SuppNo      NVARCHAR(30)  DEFAULT '',
    CheckNo     NVARCHAR(20)  DEFAULT '',
    Amount      MONEY         DEFAULT 0,
    SlipNo      NVARCHAR(20)  DEFAULT '',
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_BANK_I_SuppNo ON BANK_I (SuppNo);

-- Voucher lines. SubID names the kind of subsidiary ledger (S = supplier),
-- SubNo holds that kind letter followed by the supplier number.
CREATE TABLE IF NOT EXISTS SLIP_I (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    SlipNo      NVARCHAR(20)  DEFAULT '',
    SlipDate    DATETIME      NULL,
    SeqNo       INTEGER       DEFAULT 0,
    AccNo       NVARCHAR(20)  DEFAULT '',
    DCFlag      NVARCHAR(1)   DEFAULT '',
    SubID       NVARCHAR(2)   DEFAULT '',
    SubNo       NVARCHAR(40)  DEFAULT '',
    Amount      MONEY         DEFAULT 0,
    Summary     NVARCHAR(200) DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SLIP_I_Sub ON SLIP_I (SubID, SubNo);
CREATE INDEX IF NOT EXISTS idx_SLIP_I_SlipNo ON SLIP_I (SlipNo, SeqNo);

-- Supplier quotations.
CREATE TABLE IF NOT EXISTS SUPP_PO (
    RNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    PONo        NVARCHAR(20)  DEFAULT '',
    PODate      DATETIME      NULL,
    SUPPNo      NVARCHAR(30)  DEFAULT '',
    ItemNo      NVARCHAR(30)  DEFAULT '',
    ItemName    NVARCHAR(200) DEFAULT '',
    Unit        NVARCHAR(10)  DEFAULT '',
    Price       MONEY         DEFAULT 0,
    MinQty      NUMERIC(18,4) DEFAULT 0,
    ValidDate   DATETIME      NULL,
    Remark      TEXT          DEFAULT '',
    UserID      NVARCHAR(20)  DEFAULT '',
    UpdUserID   NVARCHAR(20)  DEFAULT '',
    FileDate    DATETIME      NULL,
    UpdDate     DATETIME      NULL
);
CREATE INDEX IF NOT EXISTS idx_SUPP_PO_SuppNo ON SUPP_PO (SUPPNo);
