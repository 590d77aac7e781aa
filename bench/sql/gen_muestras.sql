-- =====================================================================
-- Bench data: CANTIDAD samples (default 1000000) of the patients
-- gen_terceros.sql made (identifications 7000000001 .. 7000000000 +
-- PACIENTES, as many as it made), each with the
-- patient's name and clinical record, tube 1 to 3 with exam types 1 to 17,
-- 300 samples a day up to today, numbers and audit rows from the
-- database's own triggers.  Patients are drawn from a fixed pseudo-random
-- sequence, so every run produces the same data.
-- Run over a UTF8 connection after gen_terceros.sql.
-- =====================================================================

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE CANTIDAD INTEGER = 1000000;
  DECLARE PACIENTES INTEGER = 1000000;
  DECLARE I INTEGER = 0;
  DECLARE SEMILLA BIGINT = 19870303;
  DECLARE NIT VARCHAR(20);
  DECLARE NOM VARCHAR(60);
  DECLARE HIS VARCHAR(10);
BEGIN
  WHILE (I < CANTIDAD) DO
  BEGIN
    SEMILLA = MOD(SEMILLA * 1103515245 + 12345, 2147483648);
    NIT = 7000000000 + 1 + MOD(SEMILLA / 16, PACIENTES);
    SELECT T.TERC_NOM, R.HICL_ID FROM TERCEROS T LEFT JOIN REGISTRO R ON R.TERC_NIT = T.TERC_NIT
     WHERE T.TERC_NIT = :NIT INTO :NOM, :HIS;
    INSERT INTO TOMA_MUESTRA (TOMA_ID, TOMA_FECHA, TOMA_NIT, TOMA_IDHIS, TOMA_NOM, TOMA_EXAMEN, TOMA_NROMUES,
                              TOMA_EXAMEN2, TOMA_EXAMEN3, TOMA_EXAMEN4, TOMA_EXAMEN5, TOMA_EXAMEN6,
                              TOMA_EXAMEN7, TOMA_EXAMEN8)
    VALUES (0, DATEADD(DAY, -((:CANTIDAD - :I) / 300), CURRENT_DATE), :NIT, :HIS, :NOM, MOD(:I, 17) + 1,
            MOD(:I, 3) + 1, IIF(MOD(:I, 3) >= 1, MOD(:I + 5, 17) + 1, 0),
            IIF(MOD(:I, 3) = 2, MOD(:I + 11, 17) + 1, 0), 0, 0, 0, 0, 0);
    I = I + 1;
  END
END^
SET TERM ; ^
COMMIT;
