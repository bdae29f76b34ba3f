/*
  Service database "2TP_SERVICE.FDB": reference data, read-only once built.

  norva-dbtool build-service creates the database, runs this script, loads the
  catalogues (db/catalogs) into DirGarbage, OKATO, OKOGU and SERVICE_TABLE and
  switches the file to read-only mode.
*/

/* Danger classes of the waste catalogue. */
CREATE TABLE DANGERGROUP (
    ID_DANGERGROUP  INTEGER NOT NULL,
    NAME            VARCHAR(255),
    CONSTRAINT PK_DANGERGROUP PRIMARY KEY (ID_DANGERGROUP)
);

/* The federal waste classification catalogue (FKKO). FKKO holds the 11 digits
   of the code without blanks, CLASS_DANGER its last digit (0 = heading).
   A few official names are longer than 255 characters (up to 289). */
CREATE TABLE DIRGARBAGE (
    ID_DIRGARBAGE   INTEGER NOT NULL,
    FKKO            VARCHAR(255),
    NAME            VARCHAR(500),
    CLASS_DANGER    VARCHAR(255),
    CONSTRAINT PK_DIRGARBAGE PRIMARY KEY (ID_DIRGARBAGE)
);

CREATE UNIQUE INDEX UQ_DIRGARBAGE_FKKO ON DIRGARBAGE (FKKO);

/* Wastes outside the catalogue; kept for the structure, not filled. */
CREATE TABLE GARBAGE (
    ID_GARBAGE      INTEGER NOT NULL,
    FKKO            VARCHAR(255),
    NAME            VARCHAR(255),
    CLASS_DANGER    VARCHAR(255),
    CONSTRAINT PK_GARBAGE PRIMARY KEY (ID_GARBAGE)
);

/* Territory classifier. Rural settlements (RAZDEL 2) share the code of their
   heading with the village council of section 1, hence the two-part key. */
CREATE TABLE OKATO (
    CODE            VARCHAR(11) NOT NULL,
    RAZDEL          INTEGER DEFAULT 1 NOT NULL,
    NAME            VARCHAR(500),
    TYPE            INTEGER,
    PLACE           VARCHAR(255),
    CONSTRAINT PK_OKATO PRIMARY KEY (CODE, RAZDEL)
);

CREATE INDEX IX_OKATO_CODE ON OKATO (CODE);
CREATE INDEX IX_OKATO_TYPE ON OKATO (TYPE);

/* A code searched for digits anywhere in it: the tail of the code from each
   position, so that every position is found through an index. */
CREATE INDEX IX_OKATO_CODE_2 ON OKATO COMPUTED BY (substring(CODE from 2));
CREATE INDEX IX_OKATO_CODE_3 ON OKATO COMPUTED BY (substring(CODE from 3));
CREATE INDEX IX_OKATO_CODE_4 ON OKATO COMPUTED BY (substring(CODE from 4));
CREATE INDEX IX_OKATO_CODE_5 ON OKATO COMPUTED BY (substring(CODE from 5));
CREATE INDEX IX_OKATO_CODE_6 ON OKATO COMPUTED BY (substring(CODE from 6));
CREATE INDEX IX_OKATO_CODE_7 ON OKATO COMPUTED BY (substring(CODE from 7));
CREATE INDEX IX_OKATO_CODE_8 ON OKATO COMPUTED BY (substring(CODE from 8));
CREATE INDEX IX_OKATO_CODE_9 ON OKATO COMPUTED BY (substring(CODE from 9));
CREATE INDEX IX_OKATO_CODE_10 ON OKATO COMPUTED BY (substring(CODE from 10));
CREATE INDEX IX_OKATO_CODE_11 ON OKATO COMPUTED BY (substring(CODE from 11));

/* Classifier of state authorities. */
CREATE TABLE OKOGU (
    "_ID_OKOGU"     INTEGER NOT NULL,
    SECTION         INTEGER,
    POSITIONCODE    VARCHAR(255),
    NAME            VARCHAR(255),
    SHORTNAME       VARCHAR(255),
    CAPTION         VARCHAR(255),
    CONSTRAINT PK_OKOGU PRIMARY KEY ("_ID_OKOGU")
);

CREATE INDEX IX_OKOGU_POSITIONCODE ON OKOGU (POSITIONCODE);

/* Version of the reference data, one row. */
CREATE TABLE SERVICE_TABLE (
    SPR_VERSION     VARCHAR(50)
);

INSERT INTO DANGERGROUP (ID_DANGERGROUP, NAME) VALUES (1, 'I класс опасности');
INSERT INTO DANGERGROUP (ID_DANGERGROUP, NAME) VALUES (2, 'II класс опасности');
INSERT INTO DANGERGROUP (ID_DANGERGROUP, NAME) VALUES (3, 'III класс опасности');
INSERT INTO DANGERGROUP (ID_DANGERGROUP, NAME) VALUES (4, 'IV класс опасности');
INSERT INTO DANGERGROUP (ID_DANGERGROUP, NAME) VALUES (5, 'V класс опасности');

COMMIT;
