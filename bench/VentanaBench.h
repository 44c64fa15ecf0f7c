#pragma once
// The workbench window as the benchmarks use it.
#include "db/DB_Dll.h"
#include "workbench/FrmRastreoImputes.h"

#include <QString>
#include <cstdio>

namespace bench {

// A workbench window that lets go of the account locks it took when it goes, as closing it would:
// closing ends the program, which a benchmark cannot do, and each window owns its locks, so the next
// window of the run (or the next process on the same database) would otherwise find the account taken.
class VentanaWorkbench : public workbench::FrmRastreoImputes {
public:
    using workbench::FrmRastreoImputes::FrmRastreoImputes;
    ~VentanaWorkbench() override
    {
        try {
            db::gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM v_mv_ctrol_cpte WHERE TC = 'APLI'"));
        } catch (...) {
            std::fprintf(stderr, "the window's account locks were not let go\n");
        }
    }
    VentanaWorkbench(const VentanaWorkbench&) = delete;
    VentanaWorkbench& operator=(const VentanaWorkbench&) = delete;
    VentanaWorkbench(VentanaWorkbench&&) = delete;
    VentanaWorkbench& operator=(VentanaWorkbench&&) = delete;
};

}  // namespace bench
