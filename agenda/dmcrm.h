#pragma once

#include <QObject>
#include <QString>

// The agenda data module.
class Tfdmcrm : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcrm(QObject* parent = nullptr);
    ~Tfdmcrm() override;
};

extern Tfdmcrm* fdmcrm;
