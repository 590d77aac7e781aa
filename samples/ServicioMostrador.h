#pragma once

#include <QString>

class FbConnection;

// The look-ups of the sample-taking desk that are not a read or save of its
// datasets. Errors travel as exceptions to the caller's error handling.
class ServicioMostrador {
public:
    explicit ServicioMostrador(FbConnection& compania) : compania_(compania) {}

    // The patient's clinical record number (the first REGISTRO row of the
    // identification); empty when there is none.
    QString historia(const QString& nit) const;

private:
    FbConnection& compania_;
};
