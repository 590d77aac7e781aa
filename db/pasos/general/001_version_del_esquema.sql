-- Paso: versión del esquema
-- =====================================================================
-- Step 1 of the general database: the table that records the steps
-- applied from now on.
-- =====================================================================

-- One row per upgrade step applied to this database.
CREATE TABLE VERSION_ESQUEMA (
  VERS_PASO      INTEGER NOT NULL,
  VERS_NOMBRE    VARCHAR(100),
  VERS_FECHA     TIMESTAMP,
  VERS_PROGRAMA  VARCHAR(20),
  CONSTRAINT PK_VERSION_ESQUEMA PRIMARY KEY (VERS_PASO)
);
COMMIT;
GRANT SELECT ON VERSION_ESQUEMA TO PUBLIC;
COMMIT;
