-- Tables of the local product database "\db\product.cdb" and of its empty
-- twin "\db\backup.cdb", from which update packages are made.
--
-- Ids are INTEGER columns: callers often pass an id as decimal text, and
-- INTEGER affinity stores it as a number, so ids order and compare as
-- numbers. Text columns compare without regard to letter case, as the
-- catalogue always did (user names, product numbers, colour numbers).

CREATE TABLE IF NOT EXISTS TablePartsMasterType (
    PMTypeID   INTEGER PRIMARY KEY,
    PMTypeName TEXT COLLATE NOCASE,
    PMTypeMemo TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TablePartsSubType (
    PSTypeID     INTEGER PRIMARY KEY,
    PSTypeName   TEXT COLLATE NOCASE,
    PSTypeMemo   TEXT COLLATE NOCASE,
    PMTypeID     INTEGER,
    ParentID     INTEGER,
    PartsSubType INTEGER
);

CREATE TABLE IF NOT EXISTS TableParts (
    PartsID     INTEGER PRIMARY KEY,
    PartsNumber TEXT COLLATE NOCASE,
    PartsName   TEXT COLLATE NOCASE,
    PartsSpecs  TEXT COLLATE NOCASE,
    PartsPrice  REAL,
    PSTypeID    INTEGER,
    SalesID     INTEGER,
    MatTypeID   INTEGER,
    CUintID     INTEGER,
    CompID      INTEGER,
    StyleID     INTEGER
);
CREATE INDEX IF NOT EXISTS TablePartsNumber ON TableParts (PartsNumber);
CREATE INDEX IF NOT EXISTS TablePartsType ON TableParts (PSTypeID);

CREATE TABLE IF NOT EXISTS TableSales (
    SalesID   INTEGER PRIMARY KEY,
    SalesName TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TableMatType (
    MatTypeID   INTEGER PRIMARY KEY,
    MatTypeName TEXT COLLATE NOCASE,
    FanSheXiShu TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TableSubType (
    TypeID   INTEGER,
    TypeName TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TableUser (
    UserID       INTEGER,
    UserName     TEXT COLLATE NOCASE,
    UserPassWord TEXT,
    UserPower    TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TableSuperUser (
    SUserID          INTEGER,
    SUserName        TEXT COLLATE NOCASE,
    SUserFullName    TEXT COLLATE NOCASE,
    SUserPassWord    TEXT,
    SUserDescription TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TableStyle (
    StyleID   INTEGER PRIMARY KEY,
    StyleName TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TableRoomType (
    RTypeID       INTEGER PRIMARY KEY,
    RTypeFatherID INTEGER,
    RTypeName     TEXT COLLATE NOCASE
);

-- SampleID is handed out by the database and never reused, so a template's
-- document file name always stays with its row.
CREATE TABLE IF NOT EXISTS TableSample (
    SampleID   INTEGER PRIMARY KEY AUTOINCREMENT,
    SampleName TEXT COLLATE NOCASE,
    SampleCode INTEGER,
    SampleType INTEGER,
    RoomTypeID INTEGER,
    StyleID    INTEGER,
    SamplePic  BLOB,
    SampleData BLOB
);

CREATE TABLE IF NOT EXISTS TableColor (
    ID          INTEGER PRIMARY KEY,
    ColorNumber TEXT COLLATE NOCASE,
    ColorName   TEXT COLLATE NOCASE,
    R           INTEGER,
    G           INTEGER,
    B           INTEGER
);

CREATE TABLE IF NOT EXISTS TableColor300 (
    ColorNumber TEXT COLLATE NOCASE,
    R           INTEGER,
    G           INTEGER,
    B           INTEGER
);

CREATE TABLE IF NOT EXISTS TableColorTj (
    ColorNumber TEXT COLLATE NOCASE,
    ColorName   TEXT COLLATE NOCASE,
    R           INTEGER,
    G           INTEGER,
    B           INTEGER
);
