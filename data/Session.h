#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

class FbConnection;
class Tfdm;
struct HandOver;

// What a screen works with: who is logged in, in which company, the two
// database connections, the settings read at start-up, the shared data
// services, the subsystems' data modules and the values screens hand to each
// other. The start-up sequence fills it; each screen reads it through
// ScreenBase::session(). Several sessions may live in one process.
class Session {
public:
    explicit Session(Tfdm& services);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Shared data services: configuration, ad-hoc statements, error handling.
    Tfdm& services() const { return services_; }
    // The working company's database and the general database.
    FbConnection& company() const;
    FbConnection& general() const;

    // --- the user
    QString cod_usuario; // login name, upper case
    QString nom_usuario; // display name
    QString clave;       // password typed at login
    bool es_administrador = false;
    QString cod_asesor; // adviser code in the agenda, empty when none
    int sucursal = 0;
    QString nit_medico;    // identification of the logged-in doctor, empty otherwise
    QString nit_enfermera; // identification of the logged-in nurse
    bool usa_camara = false;
    QString ano_contable;
    int periodo_contable = 0;

    // --- the company and where its databases are
    QString cod_compania;
    QString servidor; // database location chosen at login
    QImage logo_compania;

    // --- settings read at start-up
    QString modulo = QStringLiteral("CARTERA"); // module of the access rights
    int duracion_busqueda = 0;                  // incremental search time-out, milliseconds
    QString color_ventana;
    QColor color_prioridad_normal, color_prioridad_media, color_prioridad_alta;

    // The values screens hand to each other (data/HandOver.h).
    HandOver& handOver() const { return *handOver_; }

    // The subsystems' data modules of this session, by type. Each module
    // provides itself while it lives; the data layer cannot name them, so a
    // subsystem reaches its own through module<T>().
    template <class M> void provide(M* module) { modules_[std::type_index(typeid(M))] = module; }
    template <class M> void withdraw(M* module) {
        const auto it = modules_.find(std::type_index(typeid(M)));
        if (it != modules_.end() && it->second == module)
            modules_.erase(it);
    }
    template <class M> M& module() const {
        const auto it = modules_.find(std::type_index(typeid(M)));
        if (it == modules_.end())
            throw std::logic_error(std::string("the session has no data module ") + typeid(M).name());
        return *static_cast<M*>(it->second);
    }
    template <class M> bool has() const { return modules_.count(std::type_index(typeid(M))) != 0; }

private:
    Tfdm& services_;
    std::unique_ptr<HandOver> handOver_;
    std::map<std::type_index, void*> modules_;
};
