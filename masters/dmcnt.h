#pragma once

#include <QObject>
#include <QString>

// The accounts data module.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject* parent = nullptr);
    ~Tfdmcnt() override;
};

extern Tfdmcnt* fdmcnt;
