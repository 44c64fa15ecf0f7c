-- Pending balances, computed from the vouchers and the totals of the applications saved against
-- them (MV_APLICACION_TOTALES, kept with every write), so a saved application shows at once as a
-- lower balance and one voucher's balance is one seek whatever number of applications it has.
-- Amounts are rounded to four decimals after every subtraction: money is stored as SQLite reals,
-- and a balance that is paid off must compare equal to zero.
--
-- Besides the vouchers, each view lists the open items of entries posted on their own (the manual
-- entry of a difference, a reconciliation entry, a calculation sheet's charge and its reversal) on the
-- accounts the workbench treats as parties, in the views of the side it loads them on: customers in
-- the sales view, suppliers and staff in the purchase views, told apart by the configured prefixes
-- as the window tells them (supplier or staff first; an empty prefix names no account here). Lines
-- of any other account (cash, banks, sales, stock) are no open items. An entry is one item per
-- account. Its open amount, counted on the invoices' side (sales: debits positive; purchases:
-- credits positive), is the net of its lines on that account less what it settled as the origin of
-- applications (paid, as an invoice is) plus what it settled as their destination (paying, as a
-- receipt is): an application moves value between two items and never makes or loses any, so
-- whatever lines come later and whatever is applied or deleted, an account's items and what they
-- settled add up to the lines behind them. A positive amount is listed with the invoices, a negative
-- one with the payments, at its absolute value; an item at zero is listed nowhere.
-- A balance read names the account and the voucher: the lines below are found by both in one seek,
-- without reading the voucher's entry lines of other accounts.
CREATE INDEX IX_MV_ASIENTOS_CUENTA_CPTE ON MV_ASIENTOS (CUENTA, TC, Sucursal, Numero, Letra);

-- The account-code prefixes of the parties as the window reads them: the customer and supplier
-- prefixes trimmed, the staff prefix as it stands.
CREATE VIEW VT_PREFIJOS_CUENTAS AS
SELECT trim((SELECT max(VALOR) FROM TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloClientes')) AS Clientes,
       trim((SELECT max(VALOR) FROM TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloProveedores'))
           AS Proveedores,
       (SELECT max(VALOR) FROM TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloPersonal') AS Personal;

-- The open items of entries that belong to no voucher (a voucher's own entry is listed through the
-- voucher: a sales voucher's by its identity, the company numbering its sales once; a purchase
-- voucher's by its identity and account, each supplier numbering its own), with a whole voucher
-- identity. Each item stands on the first line of its account and identity, with that line's date
-- and business unit: the earliest line, and of the lines of that date the one of the lowest unit (a
-- missing date or unit first, as SQL Server orders them). A company's entry lines need not have an
-- identity column, so this is the order the SQL Server script can take too, and both list an item at
-- the same date and unit. Its net is read over the lines of that account and identity in one seek,
-- on the invoices' side of its Sistema (the views that list it); Movido is what the applications
-- moved into it as their destination less what they took out of it as their origin, both in whole
-- ten-thousandths. Saldo, their sum, is the open amount; DebeHaber the ledger side it stands on.
-- Importe and Aplicado show it as a voucher shows its balance: while the item stands on the side
-- its applications spend (Movido against Saldo), the entry's net and what was applied; otherwise
-- (turned to the other side, or moved only the other way) the open amount and nothing applied.
CREATE VIEW VT_ASIENTOS_MANUALES AS
SELECT p.TC, p.Sucursal, p.Numero, p.Letra, p.Sucursal || p.Numero || p.Letra AS IdComprobante, p.Cuenta,
       p.UNEGOCIO, p.Fecha, (abs(p.Abierto) + p.Gastado) / 10000.0 AS Importe, p.Gastado / 10000.0 AS Aplicado,
       p.Abierto / 10000.0 AS Saldo,
       CASE WHEN (p.Abierto > 0) = (p.Sistema = 'VENTAS') THEN 'D' ELSE 'H' END AS DebeHaber, p.Sistema
FROM (SELECT e.*,
             CASE WHEN (e.Abierto > 0 AND e.Movido < 0) OR (e.Abierto < 0 AND e.Movido > 0) THEN abs(e.Movido)
                  ELSE 0 END AS Gastado
      FROM (SELECT n.*, n.Neto + n.Movido AS Abierto
            FROM (SELECT a.TC, a.Sucursal, a.Numero, a.Letra, a.CUENTA AS Cuenta, a.Sistema, a.UNegocio AS UNEGOCIO,
                         a.Fecha,
                         ifnull(s.COMO_DESTINO - s.COMO_ORIGEN, 0) AS Movido,
                         (SELECT sum(CAST(round(CASE WHEN (b.[DEBE-HABER] = 'D') = (a.Sistema = 'VENTAS') THEN b.Importe
                                                     ELSE -b.Importe END * 10000) AS INTEGER))
                          FROM MV_ASIENTOS b INDEXED BY IX_MV_ASIENTOS_CUENTA_CPTE
                          WHERE b.CUENTA = a.CUENTA AND b.TC = a.TC AND b.Sucursal = a.Sucursal
                            AND b.Numero = a.Numero AND b.Letra = a.Letra AND b.[DEBE-HABER] IN ('D', 'H')) AS Neto
                  FROM (SELECT l.*,
                               CASE WHEN (x.Proveedores <> ''
                                          AND upper(substr(l.CUENTA, 1, length(x.Proveedores))) = upper(x.Proveedores))
                                      OR (x.Personal <> ''
                                          AND upper(substr(l.CUENTA, 1, length(x.Personal))) = upper(x.Personal))
                                    THEN 'COMPRAS'
                                    WHEN x.Clientes <> ''
                                         AND upper(substr(l.CUENTA, 1, length(x.Clientes))) = upper(x.Clientes)
                                    THEN 'VENTAS'
                               END AS Sistema
                        FROM MV_ASIENTOS l, VT_PREFIJOS_CUENTAS x) a
                  LEFT JOIN MV_APLICACION_TOTALES s
                         ON s.CUENTA = a.CUENTA AND s.TC = a.TC AND s.SUCURSAL = a.Sucursal AND s.NUMERO = a.Numero
                        AND s.LETRA = a.Letra
                  WHERE a.Sistema IS NOT NULL
                    AND a.TC IS NOT NULL AND a.Sucursal IS NOT NULL AND a.Numero IS NOT NULL AND a.Letra IS NOT NULL
                    AND a.[DEBE-HABER] IN ('D', 'H')
                    AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE v
                                    WHERE v.TC = a.TC AND v.Sucursal = a.Sucursal AND v.Numero = a.Numero
                                      AND v.Letra = a.Letra)
                    AND NOT EXISTS (SELECT 1 FROM C_MV_CPTE c
                                    WHERE c.TC = a.TC AND c.Sucursal = a.Sucursal AND c.Numero = a.Numero
                                      AND c.Letra = a.Letra AND c.Cuenta = a.CUENTA)
                    AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS b INDEXED BY IX_MV_ASIENTOS_CUENTA_CPTE
                                    WHERE b.CUENTA = a.CUENTA AND b.TC = a.TC AND b.Sucursal = a.Sucursal
                                      AND b.Numero = a.Numero AND b.Letra = a.Letra AND b.[DEBE-HABER] IN ('D', 'H')
                                      AND ((b.Fecha IS NULL AND a.Fecha IS NOT NULL) OR b.Fecha < a.Fecha
                                           OR (b.Fecha IS a.Fecha
                                               AND ((b.UNegocio IS NULL AND a.UNegocio IS NOT NULL)
                                                    OR b.UNegocio < a.UNegocio
                                                    OR (b.UNegocio IS a.UNegocio AND b.ID < a.ID)))))) n) e) p
WHERE p.Abierto <> 0;
--
-- Sales side: a debit voucher ('D') is settled when it is the origin of applications, a credit
-- voucher ('H') when it is their destination. Saldo is positive for what the customer owes and
-- negative for what the customer has paid or been credited and is not yet applied.
CREATE VIEW VE_CPTES_SALDOS_TODOS_UNEG AS
SELECT v.TC, v.Sucursal, v.Numero, v.Letra, v.IdComprobante, v.IDCOMPLEMENTO, v.Cuenta, v.UNEGOCIO,
       v.Fecha, v.Importe, t.DebeHaber,
       CASE WHEN t.DebeHaber = 'D'
            THEN round(v.Importe - ifnull((SELECT s.COMO_ORIGEN FROM MV_APLICACION_TOTALES s
                                           WHERE s.CUENTA = v.Cuenta AND s.TC = v.TC
                                             AND s.SUCURSAL = v.Sucursal AND s.NUMERO = v.Numero
                                             AND s.LETRA = v.Letra), 0) / 10000.0, 4)
            ELSE -round(v.Importe - ifnull((SELECT s.COMO_DESTINO FROM MV_APLICACION_TOTALES s
                                            WHERE s.CUENTA = v.Cuenta AND s.TC = v.TC
                                              AND s.SUCURSAL = v.Sucursal AND s.NUMERO = v.Numero
                                              AND s.LETRA = v.Letra), 0) / 10000.0, 4)
       END AS Saldo
FROM V_MV_CPTE v
JOIN V_TA_CPTE t ON t.CODIGO = v.TC AND t.SISTEMA = 'VENTAS' AND t.DebeHaber IN ('D', 'H')
WHERE v.Anulada = 0
UNION ALL
SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, 0, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Importe,
       m.DebeHaber, m.Saldo
FROM VT_ASIENTOS_MANUALES m
WHERE m.Sistema = 'VENTAS';

-- Purchase side, what the company owes: invoices and debit notes of suppliers ('H' on the
-- supplier's account) less what has been applied to them (PAGO). Only vouchers still unpaid.
CREATE VIEW CO_CPTES_IMPAGOS AS
SELECT TC, Sucursal, Numero, Letra, IdComprobante, Cuenta, UNEGOCIO, Fecha, Importe, PAGO,
       round(Importe - PAGO, 4) AS Saldo
FROM (SELECT c.TC, c.Sucursal, c.Numero, c.Letra, c.IdComprobante, c.Cuenta, c.UNEGOCIO, c.Fecha, c.Importe,
             round(ifnull((SELECT s.COMO_ORIGEN FROM MV_APLICACION_TOTALES s
                           WHERE s.CUENTA = c.Cuenta AND s.TC = c.TC AND s.SUCURSAL = c.Sucursal
                             AND s.NUMERO = c.Numero AND s.LETRA = c.Letra), 0) / 10000.0, 4) AS PAGO
      FROM C_MV_CPTE c
      JOIN V_TA_CPTE t ON t.CODIGO = c.TC AND t.SISTEMA = 'COMPRAS' AND t.DebeHaber = 'H'
      WHERE c.Anulada = 0
      UNION ALL
      SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Importe,
             m.Aplicado
      FROM VT_ASIENTOS_MANUALES m
      WHERE m.Sistema = 'COMPRAS' AND m.DebeHaber = 'H')
WHERE round(Importe - PAGO, 4) > 0;

-- Purchase side, credits not yet used: payments and credit notes ('D' on the supplier's
-- account) less what has been applied from them. Saldo is positive.
CREATE VIEW CO_CPTES_CREDITOS_PENDIENTES AS
SELECT TC, Sucursal, Numero, Letra, IdComprobante, Cuenta, UNEGOCIO, Fecha, Importe, Aplicado,
       round(Importe - Aplicado, 4) AS Saldo
FROM (SELECT c.TC, c.Sucursal, c.Numero, c.Letra, c.IdComprobante, c.Cuenta, c.UNEGOCIO, c.Fecha, c.Importe,
             round(ifnull((SELECT s.COMO_DESTINO FROM MV_APLICACION_TOTALES s
                           WHERE s.CUENTA = c.Cuenta AND s.TC = c.TC AND s.SUCURSAL = c.Sucursal
                             AND s.NUMERO = c.Numero AND s.LETRA = c.Letra), 0) / 10000.0, 4) AS Aplicado
      FROM C_MV_CPTE c
      JOIN V_TA_CPTE t ON t.CODIGO = c.TC AND t.SISTEMA = 'COMPRAS' AND t.DebeHaber = 'D'
      WHERE c.Anulada = 0
      UNION ALL
      SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Importe,
             m.Aplicado
      FROM VT_ASIENTOS_MANUALES m
      WHERE m.Sistema = 'COMPRAS' AND m.DebeHaber = 'D')
WHERE round(Importe - Aplicado, 4) > 0;
