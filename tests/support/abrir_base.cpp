// Opens one database the way a desk's login does and prints what the desk user would read:
// "abierta", or the Spanish message. Run by the tests as another system user.
// Usage: tm_abrir_base DATABASE USER PASSWORD
#include "data/ErrorTranslator.h"
#include "data/FbConnection.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QTextStream out(stdout);
    FbConnection connection;
    connection.setParam(QStringLiteral("Database"), QString::fromLocal8Bit(argv[1]));
    connection.setParam(QStringLiteral("User_Name"), QString::fromLocal8Bit(argv[2]));
    connection.setParam(QStringLiteral("password"), QString::fromLocal8Bit(argv[3]));
    try {
        connection.open();
        connection.close();
        out << "abierta\n";
        return 0;
    } catch (const std::exception& e) {
        out << ErrorTranslator::unhandledMessage(e) << '\n';
        return 1;
    }
}
