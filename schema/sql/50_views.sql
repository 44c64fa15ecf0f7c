-- Pending balances, computed from the vouchers and the totals of the applications saved against
-- them (MV_APLICACION_TOTALES, kept with every write), so a saved application shows at once as a
-- lower balance and one voucher's balance is one seek whatever number of applications it has.
-- Amounts are rounded to four decimals after every subtraction: money is stored as SQLite reals,
-- and a balance that is paid off must compare equal to zero.
--
-- Besides the vouchers, each view lists the account's entry lines posted on their own (the manual
-- entry of a difference, a reconciliation entry): an account line of such an entry settles or is
-- settled like a voucher of its side, and what is left of it is its amount less the applications
-- saved with it. Its side is the line's own debit or credit, whatever its voucher type is set up
-- as: the entry's type need not be a sales or purchase voucher.

-- A balance read names the account and the voucher: the lines below are found by both in one seek,
-- without reading the voucher's entry lines of other accounts.
CREATE INDEX IX_MV_ASIENTOS_CUENTA_CPTE ON MV_ASIENTOS (CUENTA, TC, Sucursal, Numero, Letra);

-- Entry lines that belong to no sales or purchase voucher (a voucher's own entry is listed through
-- the voucher), with a whole voucher identity and a side.
CREATE VIEW VT_ASIENTOS_MANUALES AS
SELECT a.TC, a.Sucursal, a.Numero, a.Letra, a.Sucursal || a.Numero || a.Letra AS IdComprobante,
       a.CUENTA AS Cuenta, a.UNegocio AS UNEGOCIO, a.Fecha, a.Importe, a.[DEBE-HABER] AS DebeHaber
FROM MV_ASIENTOS a
WHERE a.TC IS NOT NULL AND a.Sucursal IS NOT NULL AND a.Numero IS NOT NULL AND a.Letra IS NOT NULL
  AND a.[DEBE-HABER] IN ('D', 'H')
  AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE v
                  WHERE v.TC = a.TC AND v.Sucursal = a.Sucursal AND v.Numero = a.Numero AND v.Letra = a.Letra)
  AND NOT EXISTS (SELECT 1 FROM C_MV_CPTE c
                  WHERE c.TC = a.TC AND c.Sucursal = a.Sucursal AND c.Numero = a.Numero AND c.Letra = a.Letra);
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
       m.DebeHaber,
       CASE WHEN m.DebeHaber = 'D' THEN 1 ELSE -1 END
       * round(m.Importe - ifnull((SELECT CASE WHEN m.DebeHaber = 'D' THEN s.COMO_ORIGEN ELSE s.COMO_DESTINO END
                                   FROM MV_APLICACION_TOTALES s
                                   WHERE s.CUENTA = m.Cuenta AND s.TC = m.TC AND s.SUCURSAL = m.Sucursal
                                     AND s.NUMERO = m.Numero AND s.LETRA = m.Letra), 0) / 10000.0, 4)
FROM VT_ASIENTOS_MANUALES m;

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
             round(ifnull((SELECT s.COMO_ORIGEN FROM MV_APLICACION_TOTALES s
                           WHERE s.CUENTA = m.Cuenta AND s.TC = m.TC AND s.SUCURSAL = m.Sucursal
                             AND s.NUMERO = m.Numero AND s.LETRA = m.Letra), 0) / 10000.0, 4)
      FROM VT_ASIENTOS_MANUALES m
      WHERE m.DebeHaber = 'H')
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
             round(ifnull((SELECT s.COMO_DESTINO FROM MV_APLICACION_TOTALES s
                           WHERE s.CUENTA = m.Cuenta AND s.TC = m.TC AND s.SUCURSAL = m.Sucursal
                             AND s.NUMERO = m.Numero AND s.LETRA = m.Letra), 0) / 10000.0, 4)
      FROM VT_ASIENTOS_MANUALES m
      WHERE m.DebeHaber = 'D')
WHERE round(Importe - Aplicado, 4) > 0;
