-- SQL Server: the same balance reads as the embedded database's, one seek per voucher.
-- The company's database is the customer's own and the program never creates it; this script is
-- what its administrator runs once so the pending-balance reads of a save cost the same at the
-- first allocation and at the ten-thousandth. The embedded database keeps MV_APLICACION_TOTALES
-- with triggers; here the server keeps the same totals itself, as indexed views, and the balance
-- views read them by their clustered key (NOEXPAND, so every edition seeks them instead of summing
-- the applications). The views' names, columns and results do not change, so the statements the
-- program sends stay as they are. Like the embedded database's, each view lists besides the vouchers
-- the open items of entries posted on their own (the manual entry of a difference, a calculation
-- sheet's charge and its reversal) on the accounts the workbench treats as parties, in the views of
-- the side it loads them on (customers in the sales view, suppliers and staff in the purchase views,
-- by the configured prefixes; an empty prefix names no account): one item per account and entry, at
-- the date and unit of its first line as the embedded database takes it. Its open amount, counted on
-- the invoices' side, is the net of the entry's lines on that account less what it settled as the
-- origin of applications plus what it settled as their destination; a positive amount is listed with
-- the invoices, a negative one with the payments, at its absolute value, and an item at zero
-- nowhere. A voucher's own entry is listed through the voucher only: a sales voucher's by its
-- identity, a purchase voucher's by its identity and account. The script may be run again over an
-- earlier run of it (SQL Server 2016 SP1 or later): every view is replaced, and altering a total's
-- view drops its index, which the next batch builds again.
SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, CONCAT_NULL_YIELDS_NULL, QUOTED_IDENTIFIER ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- What was applied to each voucher as the origin of applications (an invoice paid).
CREATE OR ALTER VIEW dbo.MV_APLICACION_TOTAL_ORIGEN WITH SCHEMABINDING AS
SELECT CUENTA, TCO_ORIGEN AS TC, SUCURSAL_ORIGEN AS SUCURSAL, NUMERO_ORIGEN AS NUMERO, LETRA_ORIGEN AS LETRA,
       SUM(ISNULL(IMPORTE, 0)) AS IMPORTE, COUNT_BIG(*) AS FILAS
FROM dbo.MV_APLICACION
GROUP BY CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN;
GO
CREATE UNIQUE CLUSTERED INDEX IX_MV_APLICACION_TOTAL_ORIGEN
    ON dbo.MV_APLICACION_TOTAL_ORIGEN (CUENTA, TC, SUCURSAL, NUMERO, LETRA);
GO

-- What was applied from each voucher as the destination of applications (a receipt spent).
CREATE OR ALTER VIEW dbo.MV_APLICACION_TOTAL_DESTINO WITH SCHEMABINDING AS
SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, SUM(ISNULL(IMPORTE, 0)) AS IMPORTE, COUNT_BIG(*) AS FILAS
FROM dbo.MV_APLICACION
GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA;
GO
CREATE UNIQUE CLUSTERED INDEX IX_MV_APLICACION_TOTAL_DESTINO
    ON dbo.MV_APLICACION_TOTAL_DESTINO (CUENTA, TC, SUCURSAL, NUMERO, LETRA);
GO

-- The account-code prefixes of the parties as the workbench reads them: the customer and supplier
-- prefixes trimmed, the staff prefix as it stands (its trailing blanks count, as in the window).
DROP VIEW IF EXISTS dbo.VT_ASIENTOS_MANUALES;
GO
DROP VIEW IF EXISTS dbo.VT_PREFIJOS_CUENTAS;
GO
CREATE VIEW dbo.VT_PREFIJOS_CUENTAS AS
SELECT LTRIM(RTRIM((SELECT MAX(VALOR) FROM dbo.TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloClientes')))
           AS Clientes,
       LTRIM(RTRIM((SELECT MAX(VALOR) FROM dbo.TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloProveedores')))
           AS Proveedores,
       (SELECT MAX(VALOR) FROM dbo.TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloPersonal') AS Personal;
GO

-- The open items of entries that belong to no voucher (a sales voucher's own entry shares its
-- identity, a purchase voucher's its identity and account): one per account and entry identity,
-- with its side's views (Sistema) and the date and business unit of its first line: the earliest,
-- and of the lines of that date the one of the lowest unit (the entry lines need not have an
-- identity column to order them by). Neto is the net of its lines on the invoices' side, Movido
-- what applications moved into it as their destination less what they took out as their origin,
-- and Saldo their sum, the open amount. Importe and Aplicado show it as a voucher shows its balance:
-- while the item stands on the side its applications spend, the entry's net and what was applied;
-- otherwise the open amount and nothing applied.
CREATE VIEW dbo.VT_ASIENTOS_MANUALES AS
SELECT p.TC, p.Sucursal, p.Numero, p.Letra, p.IdComprobante, p.Cuenta, p.UNEGOCIO, p.Fecha,
       ABS(p.Abierto) + p.Gastado AS Importe, p.Gastado AS Aplicado, p.Abierto AS Saldo,
       CASE WHEN (p.Abierto > 0 AND p.Sistema = 'VENTAS') OR (p.Abierto < 0 AND p.Sistema = 'COMPRAS') THEN 'D'
            ELSE 'H' END AS DebeHaber,
       p.Sistema
FROM (SELECT n.TC, n.Sucursal, n.Numero, n.Letra, n.IdComprobante, n.Cuenta, n.UNEGOCIO, n.Fecha, n.Sistema,
             n.Abierto,
             CASE WHEN (n.Abierto > 0 AND n.Movido < 0) OR (n.Abierto < 0 AND n.Movido > 0) THEN ABS(n.Movido)
                  ELSE 0 END AS Gastado
      FROM (SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Sistema,
                   m.Movido, ROUND(m.Neto + m.Movido, 4) AS Abierto
            FROM (SELECT e.TC, e.Sucursal, e.Numero, e.Letra, e.Sucursal + e.Numero + e.Letra AS IdComprobante,
                         e.Cuenta, e.UNEGOCIO, e.Fecha, e.Sistema, e.Neto,
                         ISNULL((SELECT d.IMPORTE FROM dbo.MV_APLICACION_TOTAL_DESTINO d WITH (NOEXPAND)
                                 WHERE d.CUENTA = e.Cuenta AND d.TC = e.TC AND d.SUCURSAL = e.Sucursal
                                   AND d.NUMERO = e.Numero AND d.LETRA = e.Letra), 0)
                         - ISNULL((SELECT o.IMPORTE FROM dbo.MV_APLICACION_TOTAL_ORIGEN o WITH (NOEXPAND)
                                   WHERE o.CUENTA = e.Cuenta AND o.TC = e.TC AND o.SUCURSAL = e.Sucursal
                                     AND o.NUMERO = e.Numero AND o.LETRA = e.Letra), 0) AS Movido
                  FROM (SELECT a.CUENTA AS Cuenta, a.TC, a.Sucursal, a.Numero, a.Letra, a.Sistema,
                               a.UNegocio AS UNEGOCIO, a.Fecha,
                               ROW_NUMBER() OVER (PARTITION BY a.CUENTA, a.TC, a.Sucursal, a.Numero, a.Letra
                                                  ORDER BY a.Fecha, a.UNegocio) AS Orden,
                               ROUND(SUM(CASE WHEN (a.[DEBE-HABER] = 'D' AND a.Sistema = 'VENTAS')
                                                   OR (a.[DEBE-HABER] = 'H' AND a.Sistema = 'COMPRAS')
                                              THEN a.Importe ELSE -a.Importe END)
                                         OVER (PARTITION BY a.CUENTA, a.TC, a.Sucursal, a.Numero, a.Letra), 4) AS Neto
                        FROM (SELECT l.CUENTA, l.TC, l.Sucursal, l.Numero, l.Letra, l.UNegocio, l.Fecha, l.Importe,
                                     l.[DEBE-HABER],
                                     CASE WHEN (x.Proveedores <> ''
                                                AND UPPER(LEFT(l.CUENTA, LEN(x.Proveedores))) = UPPER(x.Proveedores))
                                            OR (LEN(x.Personal + 'x') > 1
                                                AND UPPER(LEFT(l.CUENTA, LEN(x.Personal + 'x') - 1)) + 'x'
                                                    = UPPER(x.Personal) + 'x')
                                          THEN 'COMPRAS'
                                          WHEN x.Clientes <> ''
                                               AND UPPER(LEFT(l.CUENTA, LEN(x.Clientes))) = UPPER(x.Clientes)
                                          THEN 'VENTAS'
                                     END AS Sistema
                              FROM dbo.MV_ASIENTOS l CROSS JOIN dbo.VT_PREFIJOS_CUENTAS x) a
                        WHERE a.Sistema IS NOT NULL
                          AND a.TC IS NOT NULL AND a.Sucursal IS NOT NULL AND a.Numero IS NOT NULL
                          AND a.Letra IS NOT NULL AND a.[DEBE-HABER] IN ('D', 'H')
                          AND NOT EXISTS (SELECT 1 FROM dbo.V_MV_CPTE v
                                          WHERE v.TC = a.TC AND v.Sucursal = a.Sucursal AND v.Numero = a.Numero
                                            AND v.Letra = a.Letra)
                          AND NOT EXISTS (SELECT 1 FROM dbo.C_MV_CPTE c
                                          WHERE c.TC = a.TC AND c.Sucursal = a.Sucursal AND c.Numero = a.Numero
                                            AND c.Letra = a.Letra AND c.Cuenta = a.CUENTA)) AS e
                  WHERE e.Orden = 1) AS m) AS n) AS p
WHERE p.Abierto <> 0;
GO

ALTER VIEW dbo.VE_CPTES_SALDOS_TODOS_UNEG AS
SELECT v.TC, v.Sucursal, v.Numero, v.Letra, v.IdComprobante, v.IDCOMPLEMENTO, v.Cuenta, v.UNEGOCIO,
       v.Fecha, v.Importe, t.DebeHaber,
       CASE WHEN t.DebeHaber = 'D'
            THEN ROUND(v.Importe - ISNULL((SELECT s.IMPORTE FROM dbo.MV_APLICACION_TOTAL_ORIGEN s WITH (NOEXPAND)
                                           WHERE s.CUENTA = v.Cuenta AND s.TC = v.TC AND s.SUCURSAL = v.Sucursal
                                             AND s.NUMERO = v.Numero AND s.LETRA = v.Letra), 0), 4)
            ELSE -ROUND(v.Importe - ISNULL((SELECT s.IMPORTE FROM dbo.MV_APLICACION_TOTAL_DESTINO s WITH (NOEXPAND)
                                            WHERE s.CUENTA = v.Cuenta AND s.TC = v.TC AND s.SUCURSAL = v.Sucursal
                                              AND s.NUMERO = v.Numero AND s.LETRA = v.Letra), 0), 4)
       END AS Saldo
FROM dbo.V_MV_CPTE v
JOIN dbo.V_TA_CPTE t ON t.CODIGO = v.TC AND t.SISTEMA = 'VENTAS' AND t.DebeHaber IN ('D', 'H')
WHERE v.Anulada = 0
UNION ALL
SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, 0, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Importe,
       m.DebeHaber, m.Saldo
FROM dbo.VT_ASIENTOS_MANUALES m
WHERE m.Sistema = 'VENTAS';
GO

ALTER VIEW dbo.CO_CPTES_IMPAGOS AS
SELECT TC, Sucursal, Numero, Letra, IdComprobante, Cuenta, UNEGOCIO, Fecha, Importe, PAGO,
       ROUND(Importe - PAGO, 4) AS Saldo
FROM (SELECT c.TC, c.Sucursal, c.Numero, c.Letra, c.IdComprobante, c.Cuenta, c.UNEGOCIO, c.Fecha, c.Importe,
             ROUND(ISNULL((SELECT s.IMPORTE FROM dbo.MV_APLICACION_TOTAL_ORIGEN s WITH (NOEXPAND)
                           WHERE s.CUENTA = c.Cuenta AND s.TC = c.TC AND s.SUCURSAL = c.Sucursal
                             AND s.NUMERO = c.Numero AND s.LETRA = c.Letra), 0), 4) AS PAGO
      FROM dbo.C_MV_CPTE c
      JOIN dbo.V_TA_CPTE t ON t.CODIGO = c.TC AND t.SISTEMA = 'COMPRAS' AND t.DebeHaber = 'H'
      WHERE c.Anulada = 0
      UNION ALL
      SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Importe,
             ROUND(m.Aplicado, 4)
      FROM dbo.VT_ASIENTOS_MANUALES m
      WHERE m.Sistema = 'COMPRAS' AND m.DebeHaber = 'H') AS impagos
WHERE ROUND(Importe - PAGO, 4) > 0;
GO

ALTER VIEW dbo.CO_CPTES_CREDITOS_PENDIENTES AS
SELECT TC, Sucursal, Numero, Letra, IdComprobante, Cuenta, UNEGOCIO, Fecha, Importe, Aplicado,
       ROUND(Importe - Aplicado, 4) AS Saldo
FROM (SELECT c.TC, c.Sucursal, c.Numero, c.Letra, c.IdComprobante, c.Cuenta, c.UNEGOCIO, c.Fecha, c.Importe,
             ROUND(ISNULL((SELECT s.IMPORTE FROM dbo.MV_APLICACION_TOTAL_DESTINO s WITH (NOEXPAND)
                           WHERE s.CUENTA = c.Cuenta AND s.TC = c.TC AND s.SUCURSAL = c.Sucursal
                             AND s.NUMERO = c.Numero AND s.LETRA = c.Letra), 0), 4) AS Aplicado
      FROM dbo.C_MV_CPTE c
      JOIN dbo.V_TA_CPTE t ON t.CODIGO = c.TC AND t.SISTEMA = 'COMPRAS' AND t.DebeHaber = 'D'
      WHERE c.Anulada = 0
      UNION ALL
      SELECT m.TC, m.Sucursal, m.Numero, m.Letra, m.IdComprobante, m.Cuenta, m.UNEGOCIO, m.Fecha, m.Importe,
             ROUND(m.Aplicado, 4)
      FROM dbo.VT_ASIENTOS_MANUALES m
      WHERE m.Sistema = 'COMPRAS' AND m.DebeHaber = 'D') AS creditos
WHERE ROUND(Importe - Aplicado, 4) > 0;
GO
