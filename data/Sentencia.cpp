/*
 * Turns a statement with :NAME parameters into the positional form the client sends, and lines its
 * values up with the `?`s.
 */
#include "data/Sentencia.h"

#include <QStringList>

#include <algorithm>

QString Sentencia::posicional() const { return QueryObject::positional(sql, nullptr); }

std::vector<Value> Sentencia::valores() const {
    QStringList nombres;
    QueryObject::positional(sql, &nombres);
    std::vector<Value> result;
    for (const QString& n : nombres) {
        // Names match ignoring case; the first entry in parametros with that name wins.
        const auto it = std::find_if(parametros.begin(), parametros.end(), [&](const auto& p) {
            return p.first.compare(n, Qt::CaseInsensitive) == 0;
        });
        result.push_back(it == parametros.end() ? Value() : it->second);
    }
    return result;
}
