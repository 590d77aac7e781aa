#pragma once

class Tfdm;

#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/QueryObject.h"
#include "data/Session.h"

#include <QDate>
#include <QObject>
#include <QString>

// The third party data module: the statements the third party screens read
// through, the identification services and the hand-over values.
class Tfdmter : public QObject {
    Q_OBJECT
public:
    // Lives in the session of `dm`, where the screens find it (de()).
    explicit Tfdmter(Tfdm& dm, QObject* parent = nullptr);
    ~Tfdmter() override;
    static Tfdmter& de(const Session& session) { return session.module<Tfdmter>(); }

    // Statements the screens bind their providers to.
    QueryObject TTercero, QTerceros, TCiudades, Ttipoid, TPaises;

    // Does any third party (active or not) have this identification?
    bool existe_nit(const QString& nit);
    // Check digit (modulus 11 over at most fifteen digits); 0 for an empty
    // identification. Throws UserError for anything else than digits or for
    // more than fifteen of them.
    static int dv(const QString& nit);
    // Name of the active third party with this identification, or empty.
    QString nom_tercero(const QString& nit);

    // The identification of an active third party under another
    // identification than `nit` whose name reads the same once normalised
    // (upper case, no accents, single blanks) and whose anniversary is
    // `aniv`; empty when there is none or the date is unknown.
    QString nit_duplicado(const QString& nit, const QString& nombre, const QDate& aniv);
    // The normalisation the check applies, as an SQL expression over `texto`
    // (a column or a parameter); the name index is built on the very same.
    static QString nombre_normalizado(const QString& texto);

private:
    Provider PConsulta;
    ClientDataSet CConsulta; // result of the last service call, open until the next
    Tfdm& dm_;
};
