-- Paso: índices de búsqueda, registro de impresiones y número de muestra en los rótulos
-- =====================================================================
-- Step 1 of the company database.  It brings up to date a database made
-- before schema versions existed: one made by an earlier version of this
-- program (which already holds most of what follows) or one that holds
-- only the suite's tables.  Every object below is created only when the
-- database does not have it yet (the upgrade looks each one up in the
-- system tables first); this program's own procedures and triggers are
-- created or replaced.  Nothing is dropped and no row is changed: the
-- fills only add to this program's own search tables.
-- =====================================================================

-- One row per upgrade step applied to this database.
CREATE TABLE VERSION_ESQUEMA (
  VERS_PASO      INTEGER NOT NULL,
  VERS_NOMBRE    VARCHAR(100),
  VERS_FECHA     TIMESTAMP,
  VERS_PROGRAMA  VARCHAR(20),
  CONSTRAINT PK_VERSION_ESQUEMA PRIMARY KEY (VERS_PASO)
);

-- The name as the duplicate check compares it: upper case, without accents,
-- single blanks, no blank at either end (blank runs of up to 64 collapse).
-- The statement of the check repeats this expression word for word.
CREATE INDEX IX_TERCEROS_NOMNORM ON TERCEROS COMPUTED BY (
  TRIM(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
    REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
    REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
      UPPER(TERC_NOM),
      'Á', 'A'), 'À', 'A'), 'Ä', 'A'), 'Â', 'A'), 'É', 'E'), 'È', 'E'), 'Ë', 'E'), 'Ê', 'E'),
      'Í', 'I'), 'Ì', 'I'), 'Ï', 'I'), 'Î', 'I'), 'Ó', 'O'), 'Ò', 'O'), 'Ö', 'O'), 'Ô', 'O'),
      'Ú', 'U'), 'Ù', 'U'), 'Ü', 'U'), 'Û', 'U'), 'Ñ', 'N'),
    '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' ')));

-- The search index of identifications: one index per position of the
-- identification, on the rest of it from there.  A text anywhere in an
-- identification starts at one of these positions; the thirteenth holds the
-- rest of the longer ones, all of which a search reads as candidates.  The
-- search statements repeat these expressions word for word.
CREATE INDEX IX_TERCEROS_NIT_1 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 1)));
CREATE INDEX IX_TERCEROS_NIT_2 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 2)));
CREATE INDEX IX_TERCEROS_NIT_3 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 3)));
CREATE INDEX IX_TERCEROS_NIT_4 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 4)));
CREATE INDEX IX_TERCEROS_NIT_5 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 5)));
CREATE INDEX IX_TERCEROS_NIT_6 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 6)));
CREATE INDEX IX_TERCEROS_NIT_7 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 7)));
CREATE INDEX IX_TERCEROS_NIT_8 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 8)));
CREATE INDEX IX_TERCEROS_NIT_9 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 9)));
CREATE INDEX IX_TERCEROS_NIT_10 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 10)));
CREATE INDEX IX_TERCEROS_NIT_11 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 11)));
CREATE INDEX IX_TERCEROS_NIT_12 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 12)));
CREATE INDEX IX_TERCEROS_NIT_13 ON TERCEROS COMPUTED BY (UPPER(SUBSTRING(TERC_NIT FROM 13)));
-- the identifications newest sample first (see MUESTRAS_DE_VALORES)
CREATE DESCENDING INDEX IX_TERCEROS_NIT_DESC ON TERCEROS (TERC_NIT);

-- The search index of names.  Every name and contact a third party or a
-- sample was ever given, once, with its first six different upper-cased
-- words in P1..P6 (MAS = 'S' when it has more).  A search for words anywhere
-- looks up in BUSQUEDA_PALABRAS the words that contain each piece of it, and
-- reads the texts holding one of each from the six word indexes alone, in
-- the order of the text.  A text is never removed: one that nobody carries
-- any longer joins no row.
CREATE TABLE BUSQUEDA_TEXTOS (
  TEXTO  VARCHAR(60) NOT NULL,
  P1     VARCHAR(60),
  P2     VARCHAR(60),
  P3     VARCHAR(60),
  P4     VARCHAR(60),
  P5     VARCHAR(60),
  P6     VARCHAR(60),
  MAS    CHAR(1)
);
CREATE UNIQUE INDEX UQ_BUSQUEDA_TEXTOS ON BUSQUEDA_TEXTOS (TEXTO);
CREATE DESCENDING INDEX IX_BUSQUEDA_TEXTOS_DESC ON BUSQUEDA_TEXTOS (TEXTO);
CREATE INDEX IX_BUSQUEDA_TEXTOS_P1 ON BUSQUEDA_TEXTOS (P1);
CREATE INDEX IX_BUSQUEDA_TEXTOS_P2 ON BUSQUEDA_TEXTOS (P2);
CREATE INDEX IX_BUSQUEDA_TEXTOS_P3 ON BUSQUEDA_TEXTOS (P3);
CREATE INDEX IX_BUSQUEDA_TEXTOS_P4 ON BUSQUEDA_TEXTOS (P4);
CREATE INDEX IX_BUSQUEDA_TEXTOS_P5 ON BUSQUEDA_TEXTOS (P5);
CREATE INDEX IX_BUSQUEDA_TEXTOS_P6 ON BUSQUEDA_TEXTOS (P6);
CREATE INDEX IX_BUSQUEDA_TEXTOS_MAS ON BUSQUEDA_TEXTOS (MAS);

-- Every word of the search texts once.
CREATE TABLE BUSQUEDA_PALABRAS (
  PALABRA  VARCHAR(60) NOT NULL,
  CONSTRAINT PK_BUSQUEDA_PALABRAS PRIMARY KEY (PALABRA)
);

-- The record number's search index, as the identification's: a text of
-- three characters or more anywhere in ten starts at one of eight positions.
CREATE INDEX IX_REGISTRO_HICL_1 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 1)));
CREATE INDEX IX_REGISTRO_HICL_2 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 2)));
CREATE INDEX IX_REGISTRO_HICL_3 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 3)));
CREATE INDEX IX_REGISTRO_HICL_4 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 4)));
CREATE INDEX IX_REGISTRO_HICL_5 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 5)));
CREATE INDEX IX_REGISTRO_HICL_6 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 6)));
CREATE INDEX IX_REGISTRO_HICL_7 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 7)));
CREATE INDEX IX_REGISTRO_HICL_8 ON REGISTRO COMPUTED BY (UPPER(SUBSTRING(HICL_ID FROM 8)));

-- The sample search lists newest first within the column it orders by:
-- walking these indexes gives its first rows without sorting the table.
CREATE DESCENDING INDEX IX_TOMA_ID_DESC ON TOMA_MUESTRA (TOMA_ID);
CREATE DESCENDING INDEX IX_TOMA_NIT_ID_DESC ON TOMA_MUESTRA (TOMA_NIT, TOMA_ID);
CREATE DESCENDING INDEX IX_TOMA_FECHA_ID_DESC ON TOMA_MUESTRA (TOMA_FECHA, TOMA_ID);
CREATE DESCENDING INDEX IX_TOMA_NOM_ID_DESC ON TOMA_MUESTRA (TOMA_NOM, TOMA_ID);
CREATE DESCENDING INDEX IX_TOMA_IDHIS_ID_DESC ON TOMA_MUESTRA (TOMA_IDHIS, TOMA_ID);

CREATE SEQUENCE GEN_IMPRESION_ROTULOS;
-- Every print of a sample's labels: who, when, where to and how many
-- copies; a reprint may carry the reason the user gave.
CREATE TABLE IMPRESION_ROTULOS (
  IMRO_ID       INTEGER NOT NULL,
  TOMA_ID       INTEGER NOT NULL,
  IMRO_USUARIO  VARCHAR(31),
  IMRO_FECHA    TIMESTAMP,
  IMRO_DESTINO  VARCHAR(100),
  IMRO_COPIAS   INTEGER DEFAULT 1,
  IMRO_MOTIVO   VARCHAR(200),
  CONSTRAINT PK_IMPRESION_ROTULOS PRIMARY KEY (IMRO_ID),
  CONSTRAINT FK_IMPRESION_ROTULOS_TOMA FOREIGN KEY (TOMA_ID)
    REFERENCES TOMA_MUESTRA (TOMA_ID) ON UPDATE CASCADE ON DELETE CASCADE
);

COMMIT;
SET TERM ^ ;

CREATE OR ALTER TRIGGER IMPRESION_ROTULOS_BI FOR IMPRESION_ROTULOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.IMRO_ID IS NULL OR NEW.IMRO_ID = 0) THEN
    NEW.IMRO_ID = GEN_ID(GEN_IMPRESION_ROTULOS, 1);
  IF (NEW.IMRO_FECHA IS NULL) THEN
    NEW.IMRO_FECHA = CURRENT_TIMESTAMP;
  IF (NEW.IMRO_USUARIO IS NULL OR TRIM(NEW.IMRO_USUARIO) = '') THEN
    NEW.IMRO_USUARIO = CURRENT_USER;
END^

-- Label rows of one sample: one row per tube (1..TOMA_NROMUES) that has
-- an exam type, in tube order.  RECIBIO is the user who registered the
-- sample (from the audit trail); NUMERO is the sample number itself.
CREATE OR ALTER PROCEDURE IMPR_MUESTRA (MUESTRA INTEGER)
RETURNS (
  NIT      VARCHAR(20),
  NOMBRE   VARCHAR(60),
  IDHIS    VARCHAR(20),
  CODEXA   INTEGER,
  NOMEXA   VARCHAR(60),
  OBS      BLOB SUB_TYPE TEXT,
  FECHA    DATE,
  RECIBIO  VARCHAR(20),
  NUMERO   INTEGER)
AS
  DECLARE TUBOS SMALLINT;
  DECLARE K SMALLINT;
  DECLARE E1 INTEGER;
  DECLARE E2 INTEGER;
  DECLARE E3 INTEGER;
  DECLARE E4 INTEGER;
  DECLARE E5 INTEGER;
  DECLARE E6 INTEGER;
  DECLARE E7 INTEGER;
  DECLARE E8 INTEGER;
BEGIN
  SELECT M.TOMA_NIT,
         COALESCE(NULLIF(TRIM(M.TOMA_NOM), ''), T.TERC_NOM),
         M.TOMA_IDHIS, M.TOMA_OBS, M.TOMA_FECHA, M.TOMA_NROMUES,
         M.TOMA_EXAMEN, M.TOMA_EXAMEN2, M.TOMA_EXAMEN3, M.TOMA_EXAMEN4,
         M.TOMA_EXAMEN5, M.TOMA_EXAMEN6, M.TOMA_EXAMEN7, M.TOMA_EXAMEN8
    FROM TOMA_MUESTRA M
    LEFT JOIN TERCEROS T ON T.TERC_NIT = M.TOMA_NIT
   WHERE M.TOMA_ID = :MUESTRA
    INTO :NIT, :NOMBRE, :IDHIS, :OBS, :FECHA, :TUBOS,
         :E1, :E2, :E3, :E4, :E5, :E6, :E7, :E8;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  NUMERO = MUESTRA;

  RECIBIO = NULL;
  SELECT FIRST 1 LEFT(AUDI_USUARIO, 20) FROM AUDITORIA
   WHERE TIDO_COD = 99 AND AUDI_OPER = 'I' AND AUDI_IDDOC = :MUESTRA
   ORDER BY AUDI_ID DESC
    INTO :RECIBIO;

  IF (TUBOS IS NULL OR TUBOS > 8) THEN
    TUBOS = 8;
  K = 1;
  WHILE (K <= TUBOS) DO
  BEGIN
    CODEXA = DECODE(K, 1, E1, 2, E2, 3, E3, 4, E4, 5, E5, 6, E6, 7, E7, 8, E8);
    IF (CODEXA IS NOT NULL AND CODEXA <> 0) THEN
    BEGIN
      NOMEXA = NULL;
      SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = :CODEXA INTO :NOMEXA;
      SUSPEND;
    END
    K = K + 1;
  END
END^

-- ---------------------------------------------------------------------
-- A text into the search index of names (see BUSQUEDA_TEXTOS)
-- ---------------------------------------------------------------------
CREATE OR ALTER PROCEDURE TEXTO_EN_BUSQUEDA (VALOR VARCHAR(60))
AS
  DECLARE RESTO VARCHAR(61);
  DECLARE PALABRA VARCHAR(60);
  DECLARE P INTEGER;
  DECLARE N INTEGER = 0;
  DECLARE W1 VARCHAR(60);
  DECLARE W2 VARCHAR(60);
  DECLARE W3 VARCHAR(60);
  DECLARE W4 VARCHAR(60);
  DECLARE W5 VARCHAR(60);
  DECLARE W6 VARCHAR(60);
  DECLARE MAS CHAR(1);
BEGIN
  IF (VALOR IS NULL OR VALOR = '') THEN
    EXIT;
  IF (EXISTS (SELECT 1 FROM BUSQUEDA_TEXTOS WHERE TEXTO = :VALOR)) THEN
    EXIT;
  -- the words as a search compares them: upper case, separated by single blanks
  RESTO = UPPER(VALOR) || ' ';
  WHILE (CHAR_LENGTH(RESTO) > 0) DO
  BEGIN
    P = POSITION(' ' IN RESTO);
    PALABRA = SUBSTRING(RESTO FROM 1 FOR P - 1);
    RESTO = SUBSTRING(RESTO FROM P + 1);
    IF (PALABRA <> '' AND PALABRA IS DISTINCT FROM W1 AND PALABRA IS DISTINCT FROM W2
        AND PALABRA IS DISTINCT FROM W3 AND PALABRA IS DISTINCT FROM W4
        AND PALABRA IS DISTINCT FROM W5 AND PALABRA IS DISTINCT FROM W6) THEN
    BEGIN
      N = N + 1;
      IF (N = 1) THEN W1 = PALABRA;
      ELSE IF (N = 2) THEN W2 = PALABRA;
      ELSE IF (N = 3) THEN W3 = PALABRA;
      ELSE IF (N = 4) THEN W4 = PALABRA;
      ELSE IF (N = 5) THEN W5 = PALABRA;
      ELSE IF (N = 6) THEN W6 = PALABRA;
      ELSE MAS = 'S';
      IF (NOT EXISTS (SELECT 1 FROM BUSQUEDA_PALABRAS WHERE PALABRA = :PALABRA)) THEN
      BEGIN
        INSERT INTO BUSQUEDA_PALABRAS (PALABRA) VALUES (:PALABRA);
        WHEN SQLCODE -803 DO
        BEGIN
          -- another workstation added the same word meanwhile
        END
      END
    END
  END
  BEGIN
    INSERT INTO BUSQUEDA_TEXTOS (TEXTO, P1, P2, P3, P4, P5, P6, MAS)
    VALUES (:VALOR, :W1, :W2, :W3, :W4, :W5, :W6, :MAS);
    WHEN SQLCODE -803 DO
    BEGIN
      -- another workstation added the same text meanwhile
    END
  END
END^

-- The names go into the index as this program's searches read them.  A
-- name longer than the index holds (other programs of the suite may store
-- longer ones) is left out of it, and nothing that goes wrong here stops
-- the write of the row: the index serves this program's searches only.
CREATE OR ALTER TRIGGER TERCEROS_BUSQUEDA_AIU FOR TERCEROS
ACTIVE AFTER INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF ((INSERTING OR NEW.TERC_NOM IS DISTINCT FROM OLD.TERC_NOM)
      AND CHAR_LENGTH(NEW.TERC_NOM) <= 60) THEN
    EXECUTE PROCEDURE TEXTO_EN_BUSQUEDA NEW.TERC_NOM;
  IF ((INSERTING OR NEW.TERC_CONTACTO IS DISTINCT FROM OLD.TERC_CONTACTO)
      AND CHAR_LENGTH(NEW.TERC_CONTACTO) <= 60) THEN
    EXECUTE PROCEDURE TEXTO_EN_BUSQUEDA NEW.TERC_CONTACTO;
  WHEN ANY DO
  BEGIN
    -- the row is written without its name in the index
  END
END^

CREATE OR ALTER TRIGGER TOMA_MUESTRA_BUSQUEDA_AIU FOR TOMA_MUESTRA
ACTIVE AFTER INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF ((INSERTING OR NEW.TOMA_NOM IS DISTINCT FROM OLD.TOMA_NOM)
      AND CHAR_LENGTH(NEW.TOMA_NOM) <= 60) THEN
    EXECUTE PROCEDURE TEXTO_EN_BUSQUEDA NEW.TOMA_NOM;
  WHEN ANY DO
  BEGIN
    -- the row is written without its name in the index
  END
END^

-- The samples of the identifications or names a search reads from the
-- search indexes, in the order of those values and newest first within
-- each: the sample search's list by identification or by name, walked
-- through the values that match instead of through every sample.  VALORES
-- is a select of one column in that order: third parties' identifications
-- (COLUMNA 'I') or search texts (COLUMNA 'N').  It runs with the rights of
-- whoever calls the procedure.
CREATE OR ALTER PROCEDURE MUESTRAS_DE_VALORES (COLUMNA CHAR(1), VALORES VARCHAR(8000))
RETURNS (TOMA_ID INTEGER)
AS
  DECLARE VALOR VARCHAR(60);
BEGIN
  FOR EXECUTE STATEMENT :VALORES INTO :VALOR DO
  BEGIN
    IF (COLUMNA = 'I') THEN
      FOR SELECT TOMA_ID FROM TOMA_MUESTRA WHERE TOMA_NIT = :VALOR
          ORDER BY TOMA_NIT DESC, TOMA_ID DESC INTO :TOMA_ID DO
        SUSPEND;
    ELSE
      FOR SELECT TOMA_ID FROM TOMA_MUESTRA WHERE TOMA_NOM = :VALOR
          ORDER BY TOMA_NOM DESC, TOMA_ID DESC INTO :TOMA_ID DO
        SUSPEND;
  END
END^

-- When a commitment is marked fulfilled, the follow-up event recorded for
-- it is linked to it: an event of the same third party and adviser, not yet
-- linked, written in the same transaction as the mark (the fulfilment saves
-- both at once).  A commitment marked fulfilled without an event of its own
-- links none: events recorded before, by other fulfilments or elsewhere,
-- keep theirs.
CREATE OR ALTER TRIGGER CRM_COMPROMISOS_AU FOR CRM_COMPROMISOS
ACTIVE AFTER UPDATE POSITION 0
AS
  DECLARE EVENTO INTEGER;
BEGIN
  IF (NEW.CRCO_CUMPLIDO = 'S' AND OLD.CRCO_CUMPLIDO IS DISTINCT FROM 'S') THEN
  BEGIN
    EVENTO = NULL;
    SELECT MAX(CREV_ID) FROM CRM_EVENTOS
     WHERE CRCO_ID IS NULL
       AND CRCL_NIT = NEW.CRCO_NIT
       AND CREV_ASESOR IS NOT DISTINCT FROM NEW.CRCO_ASESOR
       AND RDB$RECORD_VERSION = CURRENT_TRANSACTION
      INTO :EVENTO;
    IF (EVENTO IS NOT NULL) THEN
      UPDATE CRM_EVENTOS SET CRCO_ID = NEW.CRCO_ID WHERE CREV_ID = :EVENTO;
  END
END^

SET TERM ; ^
COMMIT;

GRANT SELECT ON VERSION_ESQUEMA TO PUBLIC;
GRANT ALL ON IMPRESION_ROTULOS TO PUBLIC;
GRANT USAGE ON SEQUENCE GEN_IMPRESION_ROTULOS TO PUBLIC;
GRANT ALL ON BUSQUEDA_TEXTOS TO PUBLIC;
GRANT ALL ON BUSQUEDA_PALABRAS TO PUBLIC;
GRANT EXECUTE ON PROCEDURE TEXTO_EN_BUSQUEDA TO PUBLIC;
GRANT EXECUTE ON PROCEDURE MUESTRAS_DE_VALORES TO PUBLIC;
GRANT EXECUTE ON PROCEDURE IMPR_MUESTRA TO PUBLIC;
COMMIT;

-- The names and contacts already stored, and the names on the samples, into
-- the search index (a text already there is passed over).
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE V VARCHAR(60);
BEGIN
  FOR SELECT DISTINCT TERC_NOM FROM TERCEROS WHERE CHAR_LENGTH(TERC_NOM) <= 60 INTO :V DO
    EXECUTE PROCEDURE TEXTO_EN_BUSQUEDA :V;
  FOR SELECT DISTINCT TERC_CONTACTO FROM TERCEROS WHERE CHAR_LENGTH(TERC_CONTACTO) <= 60 INTO :V DO
    EXECUTE PROCEDURE TEXTO_EN_BUSQUEDA :V;
  FOR SELECT DISTINCT TOMA_NOM FROM TOMA_MUESTRA WHERE CHAR_LENGTH(TOMA_NOM) <= 60 INTO :V DO
    EXECUTE PROCEDURE TEXTO_EN_BUSQUEDA :V;
END^
SET TERM ; ^
COMMIT;
