/*
 * Fills an SQLite database with a demo company: configuration and master tables, two users with
 * hashed passwords, customer, supplier and staff accounts, then a run of sales and purchase
 * vouchers with their journal entries, applications between vouchers and audit rows, and finally
 * the article catalogue. DemoWriter holds the prepared statements and, per account, queues of open
 * items that later vouchers settle or close. writeAll runs the steps in a fixed order: accounts
 * exist before vouchers draw from them, and names are copied onto vouchers only after every
 * voucher is in. Every draw DemoWriter makes comes from one DemoRandom seeded from the options.
 * writeDemoCompany runs it all inside a Transaction that rolls back unless commit is reached.
 */
#include "DemoData.h"

#include "DemoArticulos.h"
#include "DemoRandom.h"
#include "DemoStatement.h"
#include "SchemaLoader.h"
#include "platform/RuntimeError.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QDate>
#include <QHash>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace schema {

namespace {

using Random = DemoRandom;

// Takes a count of cents. The raw scale holds four decimals, so cents(1000) is raw 100000, which
// is 10.00, as the range stated in randomAmount shows.
rt::Currency cents(std::int64_t value) { return rt::Currency::fromRaw(value * 100); }

// ---- fixed demo facts -----------------------------------------------------------------------------

constexpr const char* kCustomerPrefix = "CLI";
constexpr const char* kSupplierPrefix = "PRO";
constexpr const char* kStaffPrefix = "PER";
constexpr const char* kCustomerKind = "CL";
constexpr const char* kSupplierKind = "PR";
// kCustomers is also the bound makeSalesVoucher draws a customer index with, so it must match the
// number of codes writeAccounts pushes into customers_.
constexpr int kCustomers = 60;
constexpr int kSuppliers = 20;
constexpr int kStaff = 4;
// Counter-accounts for post: receipts and payments go against cash, invoices and debit notes
// against sales or purchases.
constexpr const char* kCashAccount = "1110";
constexpr const char* kSalesAccount = "4100";
constexpr const char* kPurchasesAccount = "5100";

// personName indexes these tables modulo their size, so lengthening a table only changes which
// names appear.
constexpr std::array kFirstNames = {
    "Juan",      "María",     "Carlos", "Ana",      "Jorge",   "Lucía",   "Roberto",  "Sofía",    "Diego",   "Valeria",
    "Martín",    "Florencia", "Pablo",  "Carolina", "Gustavo", "Mariana", "Fernando", "Laura",    "Ricardo", "Paula",
    "Alejandro", "Silvina",   "Sergio", "Gabriela", "Hernán",  "Natalia", "Eduardo",  "Verónica", "Andrés",  "Claudia"};
constexpr std::array kSurnames = {
    "González", "Rodríguez", "Fernández", "López",   "Martínez", "Pérez",  "García",  "Sánchez", "Romero", "Sosa",
    "Álvarez",  "Torres",    "Ruiz",      "Ramírez", "Flores",   "Acosta", "Benítez", "Medina",  "Suárez", "Herrera",
    "Aguirre",  "Giménez",   "Gutiérrez", "Pereyra", "Rojas",    "Molina", "Castro",  "Ortiz",   "Silva",  "Núñez"};
// Only customers whose index is a multiple of three take a company name, by i / 3. The 60
// customers therefore use exactly these twenty names before any repeat.
constexpr std::array kCustomerCompanies = {"Ferretería El Tornillo S.R.L.", "Panificadora La Espiga S.A.",
                                           "Distribuidora Norte S.A.",      "Almacén Don Pedro",
                                           "Constructora Los Andes S.A.",   "Librería San Martín",
                                           "Talleres Unidos S.R.L.",        "Farmacia Central",
                                           "Supermercado La Estrella S.A.", "Agropecuaria El Ombú S.A.",
                                           "Transportes del Sur S.R.L.",    "Hotel Plaza S.A.",
                                           "Clínica Santa Rita S.A.",       "Maderera Río Paraná S.R.L.",
                                           "Electricidad Belgrano",         "Vinoteca Mendoza",
                                           "Autoservicio La Familia",       "Imprenta Gráfica Rivadavia",
                                           "Frigorífico La Pampa S.A.",     "Cooperativa Agrícola Unión"};
constexpr std::array kSupplierCompanies = {
    "Aceros Argentinos S.A.",      "Papelera del Plata S.A.",   "Molinos Río Cuarto S.A.",
    "Pinturas Alba Distribuidora", "Plásticos Rosario S.R.L.",  "Lácteos La Serenísima Dist.",
    "Embalajes Córdoba S.A.",      "Química Industrial Tandil", "Herramientas Bahía S.R.L.",
    "Envases del Litoral S.A.",    "Textil Catamarca S.A.",     "Combustibles Patagonia S.A.",
    "Cables y Conductores S.A.",   "Vidriería Santa Fe",        "Insumos Informáticos S.R.L.",
    "Logística Atlántica S.A.",    "Cerámica San Lorenzo S.A.", "Tornillería Mar del Plata",
    "Maderas Misiones S.R.L.",     "Limpieza Total S.R.L."};
// Picked modulo their size for the address and town of each party.
constexpr std::array kStreets = {"Av. Rivadavia", "San Martín",   "Belgrano", "Av. Corrientes", "Mitre",   "Sarmiento",
                                 "25 de Mayo",    "Av. Santa Fe", "Moreno",   "Lavalle",        "Urquiza", "Av. Colón"};
constexpr std::array kTowns = {"Buenos Aires", "Córdoba", "Rosario",      "Mendoza", "La Plata", "Mar del Plata",
                               "Santa Fe",     "Tandil",  "Bahía Blanca", "Paraná",  "Neuquén",  "Salta"};

// One row of V_TA_CPTE. Every code the make*Voucher methods use appears among these rows.
struct VoucherType {
    const char* code;
    const char* system;
    const char* description;
    const char* side;  // "D", "H" or nullptr: no balance
};

// writeCommandSupport's UPDATE of the AJU booklet only finds a row because AJU is inserted here.
// The side becomes DebeHaber, or NULL for types without a balance.
constexpr std::array kVoucherTypes = {
    VoucherType{"FC", "VENTAS", "Factura", "D"},
    VoucherType{"FP", "VENTAS", "Factura de presupuesto", "D"},
    VoucherType{"ND", "VENTAS", "Nota de débito", "D"},
    VoucherType{"NC", "VENTAS", "Nota de crédito", "H"},
    VoucherType{"CB", "VENTAS", "Cobranza", "H"},
    VoucherType{"CBCT", "VENTAS", "Cobranza contado", "H"},
    VoucherType{"CBFP", "VENTAS", "Cobranza de presupuesto", "H"},
    VoucherType{"RM", "VENTAS", "Remito", nullptr},
    VoucherType{"NP", "VENTAS", "Nota de pedido", nullptr},
    VoucherType{"OT", "VENTAS", "Orden de trabajo", nullptr},
    VoucherType{"PR", "VENTAS", "Presupuesto", nullptr},
    VoucherType{"FCC", "COMPRAS", "Factura de compra", "H"},
    VoucherType{"FPC", "COMPRAS", "Factura de compra sin comprobante", "H"},
    VoucherType{"NDC", "COMPRAS", "Nota de débito de compra", "H"},
    VoucherType{"NCC", "COMPRAS", "Nota de crédito de compra", "D"},
    VoucherType{"OP", "COMPRAS", "Orden de pago", "D"},
    VoucherType{"RMC", "COMPRAS", "Remito de compra", nullptr},
    VoucherType{"OC", "COMPRAS", "Orden de compra", nullptr},
    VoucherType{"AJU", "CONTABLE", "Ajuste de cuenta corriente", nullptr},
};

// A key and value written under the DATOS group of TA_CONFIGURACION.
struct ConfigRow {
    const char* key;
    const char* value;
};

// The three Titulo keys reuse the account prefixes, so the configured titles and the account codes
// cannot drift apart.
constexpr std::array kConfiguration = {
    ConfigRow{"TituloClientes", kCustomerPrefix},
    ConfigRow{"TituloProveedores", kSupplierPrefix},
    ConfigRow{"TituloPersonal", kStaffPrefix},
    ConfigRow{"CantidadDecimales", "2"},
    ConfigRow{"RelacionaCBaNP", "SI"},
    ConfigRow{"EQU_CYB_CreditoCaja", "AJU"},
    ConfigRow{"SS_CONFIDENCIALIDAD", "NO"},
    ConfigRow{"CFondo", "16774118"},  // RGB(230, 243, 255)
    ConfigRow{"CLetra", "0"},
    ConfigRow{"PERIODO", "2025"},
    // The operating dates every posting is checked against (the manual entry of a difference).
    ConfigRow{"FECHAOPERDESDE", "01/01/2000"},
    ConfigRow{"FECHAOPERHASTA", "31/12/2099"},
    ConfigRow{"ModuloOrdenDeTrabajo", "SI"},
    ConfigRow{"UsaConsultaLike", "SI"},
    ConfigRow{"MostrarStockenConsultas", "NO"},
    ConfigRow{"UNIDADDEMEDIDA_KG", "KG"},
    ConfigRow{"Top_Default", "1000"},
    ConfigRow{"NOMBRE", "Distribuidora Del Plata S.A."},
    ConfigRow{"cuit", "30-71234567-8"},
    ConfigRow{"CONDIVAEMPRESA", "1"},
    ConfigRow{"INICIOACTIVIDADES", "01/03/2010"},
    ConfigRow{"NROINGRESOSBRUTOS", "901-123456-7"},
    ConfigRow{"CALLE", "Av. Corrientes"},
    ConfigRow{"NUMERO", "1234"},
    ConfigRow{"PISO", "3"},
    ConfigRow{"Departamento", "B"},
    ConfigRow{"PIVA", "21"},
    // Written as the demo's regional settings read it (decimal comma): the article window checks a rate
    // typed or loaded against it.
    ConfigRow{"PIVAREC", "10,5"},
};

// ---- the company while it is being written --------------------------------------------------------

struct Voucher {
    QString tc;
    QString sucursal;
    QString numero;
    QString letra;
    QString cuenta;
    QString fecha;
    QString unegocio;
    // The full amount. It is also the amount of both journal lines in post.
    rt::Currency importe;
    // Starts equal to importe. settle lowers it, and an item whose pendiente reaches zero leaves
    // its open queue.
    rt::Currency pendiente;
    // Concatenates without separators. For example, "0001" + "00000042" + "A" gives
    // "000100000042A". This form goes into written_, audit rows and PRVENTA.
    QString id() const { return sucursal + numero + letra; }
};

// Writes the accounts and vouchers. Draws from random_ are taken in call order, so reordering
// calls or adding a draw changes every row that follows.
class DemoWriter {
public:
    DemoWriter(sqlite3* db, const DemoOptions& options, QString picturesFolder);
    void writeAll();

private:
    void writeMasters();
    void writeUsers();
    void writeAccounts();
    // What the workbench's commands need beyond the vouchers: numbering and the names the lists search.
    void writeCommandSupport();
    void writeVouchers();

    void makeSalesVoucher(int index);
    void makePurchaseVoucher(int index);
    // Draws the branch and takes the next number for the voucher. It does not insert anything.
    Voucher newVoucher(const char* tc, const char* letra, const QString& cuenta, int index, rt::Currency importe);
    void insertSales(const Voucher& v, bool finalizada, const std::optional<QString>& prventa = {});
    void insertPurchase(const Voucher& v);
    // Writes a balanced two-line journal entry: the voucher's account on one side and
    // counterAccount on the other.
    void post(const Voucher& v, bool debitOnAccount, const char* counterAccount);
    // Spreads a settling voucher over the open items of the account, oldest first.
    void settle(Voucher& payer, std::deque<Voucher>& open, bool auditRows);
    // Links origin, an open item, to destination, the voucher that uses it. It optionally adds an
    // audit row.
    void apply(const Voucher& destination, const Voucher& origin, rt::Currency amount, bool auditRow);
    // Chooses a settling amount that often equals the oldest open items exactly.
    rt::Currency amountToMatch(const std::deque<Voucher>& open);
    rt::Currency randomAmount();
    QString dateFor(int index) const;

    sqlite3* db_;
    DemoOptions options_;
    QString picturesFolder_;
    Random random_;
    std::vector<DemoVoucherRef> written_;  // every voucher, for the lines of the family's windows
    std::vector<QString> customers_;
    std::vector<QString> suppliers_;  // suppliers, then staff
    // Last number used, keyed by type, branch and letter. Non-customer accounts also add the
    // account code to the key.
    QHash<QString, int> nextNumber_;
    // Last journal entry number, keyed by year, month and register (VEN or COM).
    QHash<QString, int> nextEntryNumber_;
    QHash<QString, std::deque<Voucher>> openDebits_;   // by customer: invoices, debit notes
    QHash<QString, std::deque<Voucher>> openCredits_;  // by supplier: invoices, debit notes
    // Per customer, oldest first: work orders a delivery note may close.
    QHash<QString, std::deque<Voucher>> openWorkOrders_;
    // Per customer: delivery notes a later invoice may bill.
    QHash<QString, std::deque<Voucher>> openDeliveryNotes_;
    // Per customer: orders whose id a receipt may carry as PRVENTA.
    QHash<QString, std::deque<Voucher>> openOrders_;

    // Prepared once in the constructor and reused for every row. They must be finalised before the
    // commit, which writeDemoCompany ensures with a scope.
    DemoStatement insertSales_;
    DemoStatement insertPurchase_;
    DemoStatement insertApplication_;
    DemoStatement insertAudit_;
    DemoStatement insertEntry_;
    DemoStatement finishSales_;
};

// In insertEntry_, ?1 fills Fecha, FechaSubdiario and Fechahora_Grabacion, and ?6 fills both
// CabImporte and Importe. Applications get the constant TC_PRINT 'CMNL', and audit rows get
// TIPO_ACCION 'A'.
DemoWriter::DemoWriter(sqlite3* db, const DemoOptions& options, QString picturesFolder)
        : db_(db), options_(options), picturesFolder_(std::move(picturesFolder)), random_(options.seed),
          insertSales_(db, "INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, IDCOMPLEMENTO, Cuenta, Fecha, Importe, "
                           "UNEGOCIO, IdCajas, Detalle, Finalizada, Anulada, PRVENTA) "
                           "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
          insertPurchase_(db, "INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, UNEGOCIO, "
                              "IdCajas, Detalle, Finalizado, Anulada) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, ?11)"),
          insertApplication_(db,
                             "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                             "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, UNEGOCIO, TC_PRINT, "
                             "IdComprobante_PRINT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 'CMNL', ?12)"),
          insertAudit_(db,
                       "INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                       "IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'A')"),
          insertEntry_(db, "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, "
                           "CabImporte, FechaSubdiario, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, "
                           "Tipo_Reg, Detalle, Moneda, IdCajas, UNegocio, USUARIO_LOGEADO, Fechahora_Grabacion) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?1, ?7, ?6, ?8, ?9, ?10, ?11, ?12, ?13, ?14, '   1', "
                           "'   1', ?15, 'DEMO', ?1)"),
          finishSales_(db, "UPDATE V_MV_CPTE SET Finalizada = 1 WHERE TC = ?1 AND Sucursal = ?2 AND Numero = ?3 "
                           "AND Letra = ?4")
{}

// The order matters. Voucher types and configuration come first. Accounts fill customers_ and
// suppliers_ before vouchers pick from them. writeCommandSupport's UPDATEs only reach voucher rows
// that already exist. The articles need the full written_ list.
void DemoWriter::writeAll()
{
    writeMasters();
    writeUsers();
    writeAccounts();
    writeVouchers();
    writeCommandSupport();
    // The articles draw from a sequence of their own: the accounts and vouchers of a seed stay as
    // they were before the company had articles.
    writeDemoArticles(db_, options_.seed ^ 0xA27C1E5ULL, picturesFolder_, written_);
}

void DemoWriter::writeCommandSupport()
{
    // The adjustment booklet numbers the manual entries of a difference.
    DemoStatement(db_, "UPDATE V_TA_CPTE SET Letras = 'X', Modificanumeracion = 'SI', X_SUC_DEFAULT = 1, "
                       "X_NRO_DESDE = 1, X_NRO_HASTA = 99999999, X_ULTIMO_NRO = 0 WHERE CODIGO = 'AJU'")
        .run();
    // Each voucher carries its account's name, as the voucher lists search and show it.
    DemoStatement(db_, "UPDATE V_MV_CPTE SET Nombre = (SELECT DESCRIPCION FROM MA_CUENTAS m WHERE m.CODIGO = "
                       "V_MV_CPTE.Cuenta)")
        .run();
    // Same copy for purchase vouchers. An account code with no MA_CUENTAS row leaves Nombre NULL
    // through the subquery.
    DemoStatement(db_, "UPDATE C_MV_CPTE SET Nombre = (SELECT DESCRIPCION FROM MA_CUENTAS m WHERE m.CODIGO = "
                       "C_MV_CPTE.Cuenta)")
        .run();
}

// Fixed rows: configuration, voucher types, business units, cash boxes, deposits, families,
// sellers, technicians and one menu entry.
void DemoWriter::writeMasters()
{
    DemoStatement config(db_, "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?1, ?2)");
    for (const ConfigRow& row : kConfiguration) config.run(row.key, row.value);

    // For types without a balance side, nullptr is passed explicitly as the fourth value rather
    // than the empty pointer field.
    DemoStatement types(db_, "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DESCRIPCION, DebeHaber) VALUES (?1, ?2, ?3, ?4)");
    for (const VoucherType& type : kVoucherTypes) {
        if (type.side)
            types.run(type.code, type.system, type.description, type.side);
        else
            types.run(type.code, type.system, type.description, nullptr);
    }

    // Unit codes are right-aligned to width four. newVoucher writes the same "   1" and "   2"
    // into Voucher::unegocio.
    DemoStatement units(db_, "INSERT INTO V_TA_UnidadNegocio (codigo, Descripcion, razon_social, Cuit, PDV) "
                             "VALUES (?1, ?2, ?3, ?4, ?5)");
    units.run("   1", "Casa Central", "Distribuidora Del Plata S.A.", "30-71234567-8", "0001");
    units.run("   2", "Sucursal Rosario", "", "", "0002");

    // insertSales and insertPurchase bind the voucher's unit into IdCajas, so these box codes
    // deliberately equal the unit codes.
    DemoStatement cash(db_, "INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES (?1, ?2)");
    cash.run("   1", "CAJA 1");
    cash.run("   2", "CAJA 2");

    DemoStatement deposits(db_, "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES (?1, ?2)");
    deposits.run("   1", "Depósito central");
    deposits.run("   2", "Depósito Rosario");

    DemoStatement families(db_, "INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES (?1, ?2)");
    families.run("   1", "Ferretería");
    families.run("   2", "Pinturas");
    families.run("   3", "Electricidad");

    DemoStatement sellers(db_, "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES (?1, ?2)");
    sellers.run("   1", "Martín Acosta");
    sellers.run("   2", "Laura Medina");

    DemoStatement technicians(db_, "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES (?1, ?2)");
    technicians.run("   1", "Diego Herrera");
    technicians.run("   2", "Pablo Ortiz");

    // The menu key matches the task both users are granted in writeUsers.
    DemoStatement menu(db_, "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES (?1, ?2, ?3)");
    menu.run("APLICACIONES", "Aplicación de comprobantes", "imputaciones");
}

// Throws a RuntimeError if libsodium cannot initialise or hashing fails. crypto_pwhash_str writes
// a NUL-terminated string that includes a random salt and the cost parameters, so two calls on the
// same password give different strings.
QString passwordHash(const char* lowerCasePassword)
{
    if (sodium_init() < 0)
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("libsodium no disponible"),
                               QStringLiteral("fillDemoData"));
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    // The password's length comes from char_traits, so the argument must be NUL-terminated.
    if (crypto_pwhash_str(hash.data(), lowerCasePassword, std::char_traits<char>::length(lowerCasePassword),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("Memoria insuficiente"),
                               QStringLiteral("fillDemoData"));
    // The libsodium hash string is ASCII, so reading it as Latin-1 keeps it unchanged.
    return QString::fromLatin1(hash.data());
}

void DemoWriter::writeUsers()
{
    // Hashing is deliberately slow; one pair per process is enough for every demo database.
    static const QString adminHash = passwordHash(kDemoAdminPassword);
    static const QString operatorHash = passwordHash(kDemoOperatorPassword);
    // The administrator flag is bound from a bool. Both users belong to unit "   1".
    DemoStatement users(db_, "INSERT INTO TA_USUARIOS (NOMBRE, Password, Administrador, SISTEMA, Unegocio) "
                             "VALUES (?1, ?2, ?3, 'kv512rz', '   1')");
    users.run(kDemoAdminUser, adminHash, true);
    users.run(kDemoOperatorUser, operatorHash, false);

    // Each user gets the APLICACIONES task that writeMasters put in the menu.
    DemoStatement tasks(db_, "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES (?1, 'APLICACIONES')");
    tasks.run(kDemoAdminUser);
    tasks.run(kDemoOperatorUser);
}

// Zero-pads the number to four digits. For example, accountCode("CLI", 7) gives "CLI0007". A
// number above 9999 simply widens the code.
QString accountCode(const char* prefix, int number)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// Surname and first name advance at different strides. Index 0 gives "González, Ana" (first name
// at (0·7+3) % 30 = 3). Index 1 gives "Rodríguez, Martín" (first name at 10).
QString personName(int index)
{
    return QStringLiteral("%1, %2").arg(QString::fromUtf8(kSurnames[index % kSurnames.size()]),
                                        QString::fromUtf8(kFirstNames[(index * 7 + 3) % kFirstNames.size()]));
}

// Writes three heading accounts and three ordinary ones, then each party into both MA_CUENTAS and
// MA_CUENTASADIC.
void DemoWriter::writeAccounts()
{
    DemoStatement account(db_, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, Titulo, TipoVista) "
                               "VALUES (?1, ?2, ?3, ?4, ?5)");
    DemoStatement extra(db_, "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, CONTACTO, ZONA, CALLE, LOCALIDAD, "
                             "CUIT, TELEFONO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    // Headings are marked Titulo and carry no optional code and no kind.
    account.run(kCustomerPrefix, "DEUDORES POR VENTAS", nullptr, true, nullptr);
    account.run(kSupplierPrefix, "PROVEEDORES", nullptr, true, nullptr);
    account.run(kStaffPrefix, "PERSONAL", nullptr, true, nullptr);
    account.run(kCashAccount, "CAJA", nullptr, false, nullptr);
    account.run(kSalesAccount, "VENTAS", nullptr, false, nullptr);
    account.run(kPurchasesAccount, "COMPRAS", nullptr, false, nullptr);

    // A company's customer and supplier accounts carry their kind ("CL", "PR"); staff accounts none.
    const auto addParty = [&](const QString& code, const QString& name, int index, const char* kind) {
        account.run(code, name, QStringLiteral("%1").arg(index + 1000), false, kind);
        extra.run(code, name, personName(index + 11), QStringLiteral("%1").arg(index % 5 + 1, 4),
                  QStringLiteral("%1 %2")
                      .arg(QString::fromUtf8(kStreets[index % kStreets.size()]))
                      .arg(100 + random_.below(4800)),
                  QString::fromUtf8(kTowns[(static_cast<std::size_t>(index) * 5) % kTowns.size()]),
                  QStringLiteral("%1-%2-%3")
                      .arg(index % 3 == 0 ? 30 : 20)
                      .arg(20000000 + random_.below(29999999))
                      .arg(random_.below(10)),
                  QStringLiteral("011-4%1").arg(random_.below(10000000), 7, 10, QLatin1Char('0')));
    };
    // Customers use indexes 0–59, so every third customer is a company.
    for (int i = 0; i < kCustomers; ++i) {
        const QString code = accountCode(kCustomerPrefix, i + 1);
        const QString name =
            i % 3 == 0 ? QString::fromUtf8(kCustomerCompanies[(i / 3) % kCustomerCompanies.size()]) : personName(i);
        addParty(code, name, i, kCustomerKind);
        customers_.push_back(code);
    }
    // Suppliers use indexes starting at 100, so their contacts and addresses differ from the
    // customers'.
    for (int i = 0; i < kSuppliers; ++i) {
        const QString code = accountCode(kSupplierPrefix, i + 1);
        addParty(code, QString::fromUtf8(kSupplierCompanies[i % kSupplierCompanies.size()]), 100 + i, kSupplierKind);
        suppliers_.push_back(code);
    }
    // Staff accounts join suppliers_, so purchase vouchers can also be drawn against staff.
    for (int i = 0; i < kStaff; ++i) {
        const QString code = accountCode(kStaffPrefix, i + 1);
        addParty(code, personName(200 + i * 3), 200 + i, nullptr);
        suppliers_.push_back(code);
    }
}

// Roughly 70% sales and 30% purchases. The voucher index only drives the date.
void DemoWriter::writeVouchers()
{
    for (int i = 0; i < options_.vouchers; ++i) {
        if (random_.below(100) < 70)
            makeSalesVoucher(i);
        else
            makePurchaseVoucher(i);
    }
}

// For example, with 1000 vouchers, index 500 gives 500·540/1000 = 270 days after 2024-01-02, which
// is "2024-09-28 00:00:00". std::max avoids dividing by zero when no vouchers are requested, and
// qint64 keeps index·540 from overflowing.
QString DemoWriter::dateFor(int index) const
{
    // Eighteen months of activity, in voucher order, so numbers and dates rise together.
    const qint64 span = 540;
    const qint64 day = static_cast<qint64>(index) * span / std::max(1, options_.vouchers);
    return QDate(2024, 1, 2).addDays(day).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// Used for new debts and whenever amountToMatch does not match open items.
rt::Currency DemoWriter::randomAmount()
{
    // 10.00 to 20,009.99, cents included.
    return cents(1000 + random_.below(2000000));
}

// In 35% of cases, or with nothing open, the amount is random. Otherwise it is the oldest item's
// remaining balance, and in 30% of those cases the next one is added. For example, 150.00 and
// 80.00 pending give 230.00. A random amount larger than the open total leaves part of the payer
// unsettled.
rt::Currency DemoWriter::amountToMatch(const std::deque<Voucher>& open)
{
    // Most payments settle one or two whole invoices, so automatic matching finds equal amounts.
    if (open.empty() || random_.chance(35)) return randomAmount();
    rt::Currency sum = open.front().pendiente;
    if (open.size() > 1 && random_.chance(30)) sum += open[1].pendiente;
    return sum;
}

// 80% of vouchers fall to branch 0001 and unit "   1". For example, sales invoices share the key
// "FC0001A", while a purchase invoice from PRO0003 uses "FCC0001APRO0003". Each key counts from 1,
// padded to eight digits.
Voucher DemoWriter::newVoucher(const char* tc, const char* letra, const QString& cuenta, int index,
                               rt::Currency importe)
{
    Voucher v;
    v.tc = QString::fromLatin1(tc);
    const bool branch = random_.chance(80);
    v.sucursal = branch ? QStringLiteral("0001") : QStringLiteral("0002");
    v.unegocio = branch ? QStringLiteral("   1") : QStringLiteral("   2");
    v.letra = QString::fromLatin1(letra);
    // Sales vouchers share the company's numbering; purchase vouchers carry each supplier's own.
    QString key = v.tc + v.sucursal + v.letra;
    // Any account not under the customer prefix, which includes staff, gets its own sequence.
    if (!cuenta.startsWith(QLatin1String(kCustomerPrefix))) key += cuenta;
    const int number = ++nextNumber_[key];
    v.numero = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    v.cuenta = cuenta;
    v.fecha = dateFor(index);
    v.importe = importe;
    v.pendiente = importe;
    return v;
}

// Records the voucher in written_ as a sales voucher before inserting it. Detalle has the form "FC
// 0001-00000042". PRVENTA is NULL unless an order id is given.
void DemoWriter::insertSales(const Voucher& v, bool finalizada, const std::optional<QString>& prventa)
{
    written_.push_back({v.tc, v.id(), v.cuenta, v.importe, false});
    const QString detalle = QStringLiteral("%1 %2-%3").arg(v.tc, v.sucursal, v.numero);
    const bool anulada = false;
    if (prventa)
        insertSales_.run(v.tc, v.sucursal, v.numero, v.letra, v.cuenta, v.fecha, v.importe, v.unegocio, v.unegocio,
                         detalle, finalizada, anulada, *prventa);
    else
        insertSales_.run(v.tc, v.sucursal, v.numero, v.letra, v.cuenta, v.fecha, v.importe, v.unegocio, v.unegocio,
                         detalle, finalizada, anulada, nullptr);
}

// Purchase rows are always written with Finalizado 0 and not annulled.
void DemoWriter::insertPurchase(const Voucher& v)
{
    written_.push_back({v.tc, v.id(), v.cuenta, v.importe, true});
    const QString detalle = QStringLiteral("%1 %2-%3").arg(v.tc, v.sucursal, v.numero);
    insertPurchase_.run(v.tc, v.sucursal, v.numero, v.letra, v.cuenta, v.fecha, v.importe, v.unegocio, v.unegocio,
                        detalle, false);
}

// The register is VEN for customer accounts and COM for the rest, and entries are numbered per
// month, for example key "2024|9|VEN". Both lines carry the full amount on opposite sides, so each
// entry balances.
void DemoWriter::post(const Voucher& v, bool debitOnAccount, const char* counterAccount)
{
    const QDate date = QDate::fromString(v.fecha.left(10), QStringLiteral("yyyy-MM-dd"));
    const bool sales = v.cuenta.startsWith(QLatin1String(kCustomerPrefix));
    const QString register_ = sales ? QStringLiteral("VEN") : QStringLiteral("COM");
    const QString numberKey = QStringLiteral("%1|%2|%3").arg(date.year()).arg(date.month()).arg(register_);
    const int entry = ++nextEntryNumber_[numberKey];
    const QString detalle = QStringLiteral("%1 %2-%3%4").arg(v.tc, v.sucursal, v.numero, v.letra);
    const auto line = [&](const QString& cuenta, int sequence, bool debit) {
        insertEntry_.run(v.fecha, date.month(), entry, cuenta, sequence, v.importe, debit ? "D" : "H", date.year(),
                         v.tc, v.sucursal, v.numero, v.letra, register_, detalle, v.unegocio);
    };
    line(v.cuenta, 1, debitOnAccount);
    line(QString::fromLatin1(counterAccount), 2, !debitOnAccount);
}

// The row is keyed by origin's account. The print id is the destination's date as yyMMdd followed
// by a drawn number. Audit rows are timed at 10:30:00 on the destination's date; left(11) keeps
// the space before the time.
void DemoWriter::apply(const Voucher& destination, const Voucher& origin, rt::Currency amount, bool auditRow)
{
    const QDate date = QDate::fromString(destination.fecha.left(10), QStringLiteral("yyyy-MM-dd"));
    const QString print = date.toString(QStringLiteral("yyMMdd")) + QString::number(9 + random_.below(9));
    insertApplication_.run(origin.cuenta, destination.tc, destination.sucursal, destination.numero, destination.letra,
                           origin.tc, origin.sucursal, origin.numero, origin.letra, amount, destination.unegocio,
                           print);
    if (auditRow)
        insertAudit_.run(origin.cuenta, destination.tc, destination.id(), origin.tc, origin.id(), amount,
                         "DEMO|demo|OFICINA-01", destination.fecha.left(11) + QStringLiteral("10:30:00"));
}

// For example, a payer of 230.00 against open items of 150.00 and 80.00 applies both and empties
// the queue. A payer of 100.00 applies 100.00 to the first item, leaving it open with 50.00. The
// loop stops when either side runs out.
void DemoWriter::settle(Voucher& payer, std::deque<Voucher>& open, bool auditRows)
{
    while (payer.pendiente.raw() > 0 && !open.empty()) {
        Voucher& item = open.front();
        const rt::Currency amount = item.pendiente.raw() < payer.pendiente.raw() ? item.pendiente : payer.pendiente;
        apply(payer, item, amount, auditRows);
        payer.pendiente -= amount;
        item.pendiente -= amount;
        if (item.pendiente.raw() == 0) open.pop_front();
    }
}

// kind splits as follows: 0–39 invoice, 40–42 debit note, 43–61 receipt, 62–64 cash receipt, 65–69
// credit note, 70–79 delivery note, 80–87 order, 88–95 work order, 96–99 budget.
void DemoWriter::makeSalesVoucher(int index)
{
    const QString& customer = customers_[static_cast<size_t>(random_.below(kCustomers))];
    std::deque<Voucher>& debits = openDebits_[customer];
    const int kind = random_.below(100);
    // When billing a delivery note, the invoice takes the note's full amount, the note is linked
    // as origin and marked finished, and it leaves the queue.
    if (kind < 40) {  // invoice, sometimes billing a delivery note
        std::deque<Voucher>& notes = openDeliveryNotes_[customer];
        const bool fromDeliveryNote = !notes.empty() && random_.chance(25);
        Voucher v = newVoucher("FC", random_.chance(70) ? "A" : "B", customer, index,
                               fromDeliveryNote ? notes.front().importe : randomAmount());
        insertSales(v, false);
        post(v, true, kSalesAccount);
        if (fromDeliveryNote) {
            apply(v, notes.front(), notes.front().importe, false);
            finishSales_.run(notes.front().tc, notes.front().sucursal, notes.front().numero, notes.front().letra);
            notes.pop_front();
        }
        debits.push_back(v);
    } else if (kind < 43) {
        Voucher v = newVoucher("ND", "A", customer, index, cents(500 + random_.below(50000)));
        insertSales(v, false);
        post(v, true, kSalesAccount);
        debits.push_back(v);
    } else if (kind < 70) {  // receipts and credit notes
        const char* tc = kind < 62 ? "CB" : (kind < 65 ? "CBCT" : "NC");
        Voucher v = newVoucher(tc, kind < 65 ? "X" : "A", customer, index, amountToMatch(debits));
        std::deque<Voucher>& orders = openOrders_[customer];
        std::optional<QString> order;
        if (v.tc == QLatin1String("CB") && !orders.empty() && random_.chance(40)) {
            order = orders.front().id();
            orders.pop_front();
        }
        insertSales(v, false, order);
        post(v, false, kCashAccount);
        if (random_.chance(75)) settle(v, debits, false);
    } else if (kind < 80) {  // delivery note, sometimes closing a work order
        std::deque<Voucher>& workOrders = openWorkOrders_[customer];
        Voucher v = newVoucher("RM", "R", customer, index, randomAmount());
        const bool closesWorkOrder = !workOrders.empty() && random_.chance(30);
        insertSales(v, closesWorkOrder);
        if (closesWorkOrder) {
            apply(v, workOrders.front(), rt::Currency(), false);
            finishSales_.run(workOrders.front().tc, workOrders.front().sucursal, workOrders.front().numero,
                             workOrders.front().letra);
            workOrders.pop_front();
        } else {
            openDeliveryNotes_[customer].push_back(v);
        }
    } else if (kind < 88) {
        Voucher v = newVoucher("NP", "X", customer, index, randomAmount());
        insertSales(v, false);
        openOrders_[customer].push_back(v);
    } else if (kind < 96) {
        Voucher v = newVoucher("OT", "X", customer, index, randomAmount());
        insertSales(v, false);
        openWorkOrders_[customer].push_back(v);
    } else {
        insertSales(newVoucher("PR", "X", customer, index, randomAmount()), false);
    }
}

// kind splits as follows: 0–39 invoice, 40–44 debit note (both credited to the supplier against
// purchases), 45–71 payment order, 72–79 credit note (both debited against cash), 80–89 delivery
// note, 90–99 purchase order.
void DemoWriter::makePurchaseVoucher(int index)
{
    const QString& supplier = suppliers_[static_cast<size_t>(random_.below(static_cast<int>(suppliers_.size())))];
    std::deque<Voucher>& credits = openCredits_[supplier];
    const int kind = random_.below(100);
    if (kind < 45) {
        Voucher v = newVoucher(kind < 40 ? "FCC" : "NDC", "A", supplier, index, randomAmount());
        insertPurchase(v);
        post(v, false, kPurchasesAccount);
        credits.push_back(v);
    } else if (kind < 80) {  // payments and credit notes of suppliers
        Voucher v =
            newVoucher(kind < 72 ? "OP" : "NCC", kind < 72 ? "X" : "A", supplier, index, amountToMatch(credits));
        insertPurchase(v);
        post(v, true, kCashAccount);
        // Unlike sales, purchase settlements also write audit rows, in 70% of cases.
        if (random_.chance(70)) settle(v, credits, true);
    } else {
        insertPurchase(newVoucher(kind < 90 ? "RMC" : "OC", kind < 90 ? "R" : "X", supplier, index, randomAmount()));
    }
}

// BEGIN IMMEDIATE takes the write lock up front. If commit was not reached, including when COMMIT
// itself throws, the destructor attempts a ROLLBACK and swallows any error from it.
class Transaction {
public:
    explicit Transaction(ado::sqlite::Database& db) : db_(db) { db_.execScript(QStringLiteral("BEGIN IMMEDIATE")); }
    ~Transaction()
    {
        if (!committed_) {
            try {
                db_.execScript(QStringLiteral("ROLLBACK"));
            } catch (const rt::RuntimeError&) {
                // The failure that got us here is the one to report.
            }
        }
    }
    // Not copyable, so exactly one object owns the rollback.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        db_.execScript(QStringLiteral("COMMIT"));
        committed_ = true;
    }

private:
    ado::sqlite::Database& db_;
    bool committed_ = false;
};

}  // namespace

void writeDemoCompany(ado::sqlite::Database& db, const DemoOptions& options, const QString& picturesFolder)
{
    // The transaction opens before any statement is prepared, so every row written for the company
    // belongs to it.
    Transaction transaction(db);
    {
        // The raw handle is shared by DemoWriter and writeDemoArticles. Both must finish with it
        // before the commit.
        DemoWriter writer(db.handle(), options, picturesFolder);
        writer.writeAll();
    }  // statements finalised before the commit
    transaction.commit();
}

}  // namespace schema
