-- MQ724 main-menu database, PostgreSQL form: users, groups and program rights.
-- These tables may live in the suite database or in a database of their own.
-- Every statement may be run again on an existing database.

-- Users. UserPwd holds the scrambled password, PwdUpdDate the time it was last set.
CREATE TABLE IF NOT EXISTS ZM_User (
    RNo         serial PRIMARY KEY,
    UserID      varchar(20)   DEFAULT '',
    UserName    varchar(60)   DEFAULT '',
    UserPwd     varchar(100)  DEFAULT '',
    PwdUpdDate  timestamp(0)  NULL,
    GrpID       varchar(20)   DEFAULT '',
    FileDate    timestamp(0)  NULL
);
CREATE INDEX IF NOT EXISTS idx_ZM_User_UserID ON ZM_User (UserID);

-- User groups. Rights are granted per group.
CREATE TABLE IF NOT EXISTS ZM_Group (
    RNo         serial PRIMARY KEY,
    GrpID       varchar(20)   DEFAULT '',
    GrpName     varchar(60)   DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_ZM_Group_GrpID ON ZM_Group (GrpID);

-- Program rights of a group, one row per group and program.
-- Each flag is Y for allowed: R run, A add, Q query and browse, U change, D delete, P print.
CREATE TABLE IF NOT EXISTS ZM_Right (
    RNo         serial PRIMARY KEY,
    GrpID       varchar(20)   DEFAULT '',
    ProgID      varchar(30)   DEFAULT '',
    RFlag       varchar(1)    DEFAULT '',
    AFlag       varchar(1)    DEFAULT '',
    QFlag       varchar(1)    DEFAULT '',
    UFlag       varchar(1)    DEFAULT '',
    DFlag       varchar(1)    DEFAULT '',
    PFlag       varchar(1)    DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_ZM_Right_GrpProg ON ZM_Right (GrpID, ProgID);
