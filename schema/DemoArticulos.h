#pragma once
// The demo company's articles and what the family's article, lot, position and voucher windows read of
// them: categories, brands, units and their equivalences, two price lists, stock by deposit, lot,
// serial and storage position, and the article, task and other-concept lines of the vouchers.
#include "platform/Currency.h"

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace schema {

// A voucher the demo wrote, as its lines name it.
struct DemoVoucherRef {
    QString tc;
    QString idComprobante;  // branch, number and letter
    QString cuenta;
    rt::Currency importe;
    bool purchase = false;
};

// Writes the catalogue, its stock and the lines of `vouchers` (each line set adds up to its voucher's
// amount), and the configuration that points the article window at the first price list and at
// `picturesFolder`. Everything follows from `seed`.
void writeDemoArticles(sqlite3* db, std::uint64_t seed, const QString& picturesFolder,
                       const std::vector<DemoVoucherRef>& vouchers);

}  // namespace schema
