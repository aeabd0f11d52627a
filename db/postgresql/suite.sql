-- MQ724 suite database, PostgreSQL form.
--
-- Conventions of this file:
--   * every table carries RNo as a serial column (read back with SELECT lastval())
--   * identifiers are unquoted, so the server keeps them in lower case
--   * dates are timestamp(0), amounts numeric(19,4), quantities numeric(18,4).
--     The money type is not used: the driver hands it back as formatted text.
--   * texts default to the empty string, UpdDate stays NULL until the first change
--   * code types, codes and parameter names compare without regard to letter case
--     (collation nocase below), as on the office database servers the suite also
--     runs on. Pattern matching (LIKE) is not available on those three columns.
-- Every statement may be run again on an existing database.

CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

-- Suppliers (the 33 columns the supplier window knows).
-- Every text the entry boxes accept fits; only BNo has a fixed width.
CREATE TABLE IF NOT EXISTS SUPP (
    RNo         serial PRIMARY KEY,
    SuppNo      text          DEFAULT '',
    SuppSName   text          DEFAULT '',
    SuppName    text          DEFAULT '',
    SuppType    text          DEFAULT '',
    Tel         text          DEFAULT '',
    Fax         text          DEFAULT '',
    Mobil       text          DEFAULT '',
    ProdDscp    text          DEFAULT '',
    BNo         varchar(10)   DEFAULT '',
    FacTel      text          DEFAULT '',
    FacFax      text          DEFAULT '',
    Zip         text          DEFAULT '',
    AddrL1      text          DEFAULT '',
    AddrL2      text          DEFAULT '',
    AreaID      text          DEFAULT '',
    PayType     text          DEFAULT '',
    PayCount    numeric(19,4) NULL,
    PayTermCode text          DEFAULT '',
    TaxRate     text          DEFAULT '',
    IsMat       text          DEFAULT '',
    IsSc        text          DEFAULT '',
    Principal   text          DEFAULT '',
    Contact     text          DEFAULT '',
    ContactExt  text          DEFAULT '',
    ContactSex  text          DEFAULT '',
    EMail       text          DEFAULT '',
    MiscInfo    text          DEFAULT '',
    Remark      text          DEFAULT '',
    UserID      text          DEFAULT '',
    UpdUserID   text          DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_SUPP_SuppNo ON SUPP (SuppNo);
DROP INDEX IF EXISTS idx_SUPP_SuppNo;
CREATE INDEX IF NOT EXISTS idx_SUPP_SuppType ON SUPP (SuppType);
CREATE INDEX IF NOT EXISTS idx_SUPP_AreaID ON SUPP (AreaID);
-- The duplicate check looks suppliers up by business number and by the
-- normalised name (SuppNameKey, null until the program fills it).
ALTER TABLE SUPP ADD COLUMN IF NOT EXISTS SuppNameKey text NULL;
CREATE INDEX IF NOT EXISTS idx_SUPP_BNo ON SUPP (BNo);
CREATE INDEX IF NOT EXISTS idx_SUPP_SuppNameKey ON SUPP (SuppNameKey);

-- Bank accounts a supplier is paid to.
CREATE TABLE IF NOT EXISTS SBank (
    RNo         serial PRIMARY KEY,
    SuppNo      text          DEFAULT '',
    OpenDate    timestamp(0)  NULL,
    BankKey     text          DEFAULT '',
    BankName    text          DEFAULT '',
    BankNo      text          DEFAULT '',
    AccName     text          DEFAULT '',
    HChange     numeric(19,4) DEFAULT 0,
    Remark      text          DEFAULT '',
    UserID      text          DEFAULT '',
    UpdUserID   text          DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SBank_SuppNo ON SBank (SuppNo);

-- Remittances to suppliers, one row per transfer.
-- PayDate is kept as typed text, HChange and Extra as text as well.
CREATE TABLE IF NOT EXISTS SBank_I (
    RNo         serial PRIMARY KEY,
    PayDate     text          DEFAULT '',
    DeptNo      text          DEFAULT '',
    SuppNo      text          DEFAULT '',
    TTDate      timestamp(0)  NULL,
    BankNO      text          DEFAULT '',
    BankName    text          DEFAULT '',
    TBankNo     text          DEFAULT '',
    TBankName   text          DEFAULT '',
    SBankKey    text          DEFAULT '',
    SBankName   text          DEFAULT '',
    SBankNo     text          DEFAULT '',
    SuppName    text          DEFAULT '',
    TCash       numeric(19,4) DEFAULT 0,
    HChange     text          DEFAULT '',
    Extra       text          DEFAULT '',
    RCash       numeric(19,4) DEFAULT 0,
    SlipNo      text          DEFAULT '',
    Remark      text          DEFAULT '',
    UserID      text          DEFAULT '',
    UpdUserID   text          DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SBank_I_SuppNo ON SBank_I (SuppNo);

-- Banks, keyed by the three-digit bank code.
CREATE TABLE IF NOT EXISTS BANKCODE (
    RNo         serial PRIMARY KEY,
    BankNO      text          DEFAULT '',
    BankName    text          DEFAULT '',
    BankSName   text          DEFAULT '',
    ADDR        text          DEFAULT '',
    TEL         text          DEFAULT '',
    CONTACT     text          DEFAULT '',
    Remark      text          DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_BANKCODE_BankNO ON BANKCODE (BankNO);

-- Shared code table (supplier types, areas, payment terms and methods, tax rates ...).
CREATE TABLE IF NOT EXISTS xxCODE (
    RNo         serial PRIMARY KEY,
    CodeType    varchar(20)   DEFAULT '' COLLATE nocase,
    Code        varchar(20)   DEFAULT '' COLLATE nocase,
    Dscp        varchar(100)  DEFAULT '',
    Remark      text          DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_xxCODE_TypeCode ON xxCODE (CodeType, Code);

-- Application log.
CREATE TABLE IF NOT EXISTS xxAPLOG (
    RNo         serial PRIMARY KEY,
    UserID      varchar(20)   DEFAULT '',
    LoginWS     varchar(60)   DEFAULT '',
    ProgID      varchar(30)   DEFAULT '',
    ActionID    varchar(60)   DEFAULT '',
    LogMsg      text          DEFAULT '',
    Remark      text          DEFAULT '',
    FileDate    timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_xxAPLOG_FileDate ON xxAPLOG (FileDate);

-- Named parameters of the company data (edition, report header, HCT range and sender).
CREATE TABLE IF NOT EXISTS xxPARAM (
    RNo         serial PRIMARY KEY,
    ParamID     varchar(60)   DEFAULT '' COLLATE nocase,
    ParamValue  text          DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_xxPARAM_ParamID ON xxPARAM (ParamID);

-- Running numbers per code and group.
CREATE TABLE IF NOT EXISTS xxNO (
    RNo         serial PRIMARY KEY,
    NoCode      varchar(20)   DEFAULT '',
    NoBy        varchar(20)   DEFAULT '',
    NoNext      integer       DEFAULT 1,
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
-- One row per series: two workstations starting one at once count on from
-- the same row. A database holding a pair twice refuses the key; the program
-- lists such pairs at start and leaves them to be put right by hand.
CREATE UNIQUE INDEX IF NOT EXISTS ux_xxNO_CodeBy ON xxNO (NoCode, NoBy);
DROP INDEX IF EXISTS idx_xxNO_CodeBy;

-- Purchase receipts (head).
CREATE TABLE IF NOT EXISTS SIN (
    RNo         serial PRIMARY KEY,
    SinNo       varchar(20)   DEFAULT '',
    SinDate     timestamp(0)  NULL,
    SuppNo      varchar(30)   DEFAULT '',
    DeptNo      varchar(20)   DEFAULT '',
    InvoiceNo   varchar(20)   DEFAULT '',
    Amount      numeric(19,4) DEFAULT 0,
    Tax         numeric(19,4) DEFAULT 0,
    Total       numeric(19,4) DEFAULT 0,
    Remark      text          DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SIN_SuppNo ON SIN (SuppNo);
CREATE INDEX IF NOT EXISTS idx_SIN_SinNo ON SIN (SinNo);

-- Purchase receipt lines.
CREATE TABLE IF NOT EXISTS SIN_T (
    RNo         serial PRIMARY KEY,
    SinNo       varchar(20)   DEFAULT '',
    SeqNo       integer       DEFAULT 0,
    SuppNo      varchar(30)   DEFAULT '',
    ItemNo      varchar(30)   DEFAULT '',
    ItemName    varchar(200)  DEFAULT '',
    Unit        varchar(10)   DEFAULT '',
    Qty         numeric(18,4) DEFAULT 0,
    Price       numeric(19,4) DEFAULT 0,
    Amount      numeric(19,4) DEFAULT 0,
    Remark      text          DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SIN_T_SuppNo ON SIN_T (SuppNo);
CREATE INDEX IF NOT EXISTS idx_SIN_T_SinNo ON SIN_T (SinNo, SeqNo);

-- Purchase returns.
CREATE TABLE IF NOT EXISTS SOUT (
    RNo         serial PRIMARY KEY,
    SoutNo      varchar(20)   DEFAULT '',
    SoutDate    timestamp(0)  NULL,
    SuppNo      varchar(30)   DEFAULT '',
    SinNo       varchar(20)   DEFAULT '',
    Amount      numeric(19,4) DEFAULT 0,
    Tax         numeric(19,4) DEFAULT 0,
    Total       numeric(19,4) DEFAULT 0,
    Remark      text          DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SOUT_SuppNo ON SOUT (SuppNo);

-- Monthly supplier account balances.
CREATE TABLE IF NOT EXISTS Supp_S (
    RNo         serial PRIMARY KEY,
    SuppNo      varchar(30)   DEFAULT '',
    YM          varchar(6)    DEFAULT '',
    PrevAmt     numeric(19,4) DEFAULT 0,
    InAmt       numeric(19,4) DEFAULT 0,
    OutAmt      numeric(19,4) DEFAULT 0,
    PayAmt      numeric(19,4) DEFAULT 0,
    BalAmt      numeric(19,4) DEFAULT 0,
    Remark      text          DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_Supp_S_SuppNo ON Supp_S (SuppNo, YM);

-- Bank deposits and withdrawals.
CREATE TABLE IF NOT EXISTS BANK_I (
    RNo         serial PRIMARY KEY,
    BankNo      varchar(40)   DEFAULT '',
    TrDate      timestamp(0)  NULL,
    TrType      varchar(10)   DEFAULT '',
    SuppNo      varchar(30)   DEFAULT '',
    CheckNo     varchar(20)   DEFAULT '',
    Amount      numeric(19,4) DEFAULT 0,
    SlipNo      varchar(20)   DEFAULT '',
    Remark      text          DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_BANK_I_SuppNo ON BANK_I (SuppNo);

-- Voucher lines. SubID names the kind of subsidiary ledger (S = supplier),
-- SubNo holds that kind letter followed by the supplier number.
CREATE TABLE IF NOT EXISTS SLIP_I (
    RNo         serial PRIMARY KEY,
    SlipNo      varchar(20)   DEFAULT '',
    SlipDate    timestamp(0)  NULL,
    SeqNo       integer       DEFAULT 0,
    AccNo       varchar(20)   DEFAULT '',
    DCFlag      varchar(1)    DEFAULT '',
    SubID       varchar(2)    DEFAULT '',
    SubNo       varchar(40)   DEFAULT '',
    Amount      numeric(19,4) DEFAULT 0,
    Summary     varchar(200)  DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SLIP_I_Sub ON SLIP_I (SubID, SubNo);
CREATE INDEX IF NOT EXISTS idx_SLIP_I_SlipNo ON SLIP_I (SlipNo, SeqNo);

-- Supplier quotations.
CREATE TABLE IF NOT EXISTS SUPP_PO (
    RNo         serial PRIMARY KEY,
    PONo        varchar(20)   DEFAULT '',
    PODate      timestamp(0)  NULL,
    SUPPNo      varchar(30)   DEFAULT '',
    ItemNo      varchar(30)   DEFAULT '',
    ItemName    varchar(200)  DEFAULT '',
    Unit        varchar(10)   DEFAULT '',
    Price       numeric(19,4) DEFAULT 0,
    MinQty      numeric(18,4) DEFAULT 0,
    ValidDate   timestamp(0)  NULL,
    Remark      text          DEFAULT '',
    UserID      varchar(20)   DEFAULT '',
    UpdUserID   varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL,
    UpdDate     timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_SUPP_PO_SuppNo ON SUPP_PO (SUPPNo);
