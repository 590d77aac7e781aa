#pragma once

// The database both sample benches run on: a company database made from the
// bundled scripts with the demo rows, filled with 1,000,000 samples of the
// demo patients (exam types 1 to 17 in turn, dates over the last nine years,
// numbers and audit rows from the database's own triggers). It is made once
// under the build directory's bench-data/ and kept; a file with fewer samples is made again.
// Forced writes are off while it is filled and on again afterwards, as a
// company database has them.

#include "bench/BenchDatabase.h"
#include "bench/BenchSupport.h"

#include <QString>

#ifndef TM_BENCH_DATA_DIR
#error "TM_BENCH_DATA_DIR names the build directory's bench-data/ (set by bench/CMakeLists.txt)"
#endif

namespace muestras_bench {
using namespace bench;

constexpr qint64 kSamples = 1000000;

inline QString defaultPath() { return QStringLiteral(TM_BENCH_DATA_DIR "/muestras_1m.fdb"); }

inline qint64 samples(const QString& path) { return rowCount(path, QStringLiteral("TOMA_MUESTRA")); }

// 1,000,000 samples over the demo patients, newest numbers on the newest dates.
inline const char* fillBlock() {
    return R"(EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE NIT VARCHAR(20);
  DECLARE NOM VARCHAR(60);
  DECLARE HIS VARCHAR(10);
BEGIN
  WHILE (I < 1000000) DO
  BEGIN
    FOR SELECT T.TERC_NIT, T.TERC_NOM, R.HICL_ID
          FROM TERCEROS T LEFT JOIN REGISTRO R ON R.TERC_NIT = T.TERC_NIT
         ORDER BY T.TERC_NIT
        INTO :NIT, :NOM, :HIS DO
    BEGIN
      IF (I < 1000000) THEN
      BEGIN
        INSERT INTO TOMA_MUESTRA (TOMA_ID, TOMA_FECHA, TOMA_NIT, TOMA_IDHIS, TOMA_NOM, TOMA_EXAMEN, TOMA_NROMUES,
                                  TOMA_EXAMEN2, TOMA_EXAMEN3, TOMA_EXAMEN4, TOMA_EXAMEN5, TOMA_EXAMEN6,
                                  TOMA_EXAMEN7, TOMA_EXAMEN8)
        VALUES (0, DATEADD(DAY, -((1000000 - :I) / 300), CURRENT_DATE), :NIT, :HIS, :NOM, MOD(:I, 17) + 1,
                MOD(:I, 3) + 1, IIF(MOD(:I, 3) >= 1, MOD(:I + 5, 17) + 1, 0),
                IIF(MOD(:I, 3) = 2, MOD(:I + 11, 17) + 1, 0), 0, 0, 0, 0, 0);
        I = I + 1;
      END
    END
  END
END)";
}

// The database at `path`, made when it is missing or holds fewer samples.
inline void ensureDatabase(const QString& path) {
    bench::ensureDatabase(
        path,
        {QStringLiteral("TOMA_MUESTRA"), kSamples, QStringLiteral("samples"), fillBlock(),
         [](double seconds) {
             return QStringLiteral("Company database with the demo rows made in %1 s; filling %2 samples...")
                 .arg(seconds, 0, 'f', 1)
                 .arg(kSamples);
         }});
}

} // namespace muestras_bench
