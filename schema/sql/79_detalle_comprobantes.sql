-- The detail of a voucher as the voucher-entry windows show and load it: the article, task and
-- other-concept lines of sales (V_) and purchase (C_) vouchers, the header values the loading reads,
-- the article data it copies into the lines, the printed page's line count, and the views of what
-- was ordered, delivered and applied of each article of a voucher.

-- Header values of a voucher that its lines are read with: the delivery round (-1 delivered by
-- stock movements, 0 prepared), the exchange rate, the customer's VAT condition and the loan mark.
ALTER TABLE V_MV_CPTE ADD COLUMN IdReparto INT NOT NULL DEFAULT 0;
ALTER TABLE V_MV_CPTE ADD COLUMN Cotizacion MONEY NOT NULL DEFAULT 1;
ALTER TABLE V_MV_CPTE ADD COLUMN CondicionIva VARCHAR(2) COLLATE CI_AS CHECK (length(CondicionIva) <= 2);
ALTER TABLE V_MV_CPTE ADD COLUMN EnComodato VARCHAR(1) COLLATE CI_AS CHECK (length(EnComodato) <= 1);
ALTER TABLE C_MV_CPTE ADD COLUMN IdReparto INT NOT NULL DEFAULT 0;
ALTER TABLE C_MV_CPTE ADD COLUMN Cotizacion MONEY NOT NULL DEFAULT 1;
ALTER TABLE C_MV_CPTE ADD COLUMN CondicionIva VARCHAR(2) COLLATE CI_AS CHECK (length(CondicionIva) <= 2);
ALTER TABLE C_MV_CPTE ADD COLUMN EnComodato VARCHAR(1) COLLATE CI_AS CHECK (length(EnComodato) <= 1);

-- Article data that the lines copy: presentation, VAT and tax, the marks that ask for serials,
-- sizes and measures, perishable and weighed articles and the ledger account (cost and origin
-- come with the stock postings).
ALTER TABLE V_MA_ARTICULOS ADD COLUMN Presentacion VARCHAR(30) COLLATE CI_AS CHECK (length(Presentacion) <= 30);
ALTER TABLE V_MA_ARTICULOS ADD COLUMN Descripabrev VARCHAR(30) COLLATE CI_AS CHECK (length(Descripabrev) <= 30);
ALTER TABLE V_MA_ARTICULOS ADD COLUMN Exento BIT NOT NULL DEFAULT 0;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN Perecedero BIT;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN UsaTalle BIT;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN pesable BIT NOT NULL DEFAULT 0;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN PIDEMEDIDAS VARCHAR(10) COLLATE CI_AS CHECK (length(PIDEMEDIDAS) <= 10);
ALTER TABLE V_MA_ARTICULOS ADD COLUMN CuentaContable VARCHAR(15) COLLATE CI_AS CHECK (length(CuentaContable) <= 15);
ALTER TABLE V_MA_ARTICULOS ADD COLUMN TasaIVA MONEY;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN Impuestos MONEY;

-- Whether a price list's prices include VAT.
ALTER TABLE V_MA_PRECIOS ADD COLUMN CONIVA BIT NOT NULL DEFAULT 0;
CREATE VIEW VT_MA_PRECIOS_ARTICULOS AS
SELECT IDARTICULO, IDLISTA, TIPOLISTA, PRECIO, CONIVA FROM V_MA_PRECIOS;
CREATE INDEX IX_V_MA_PRECIOS_LISTA ON V_MA_PRECIOS (IDARTICULO, IDLISTA, TIPOLISTA);

-- Lines per printed page of a voucher type and letter (the lowest ID decides); 0 or none: no limit.
CREATE TABLE TA_CONFIG_IMP_CPTE (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    TC         VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    LETRA      VARCHAR(1)  NOT NULL DEFAULT '' COLLATE CI_AS CHECK (length(LETRA) <= 1),
    USUARIO    VARCHAR(50) COLLATE CI_AS CHECK (length(USUARIO) <= 50),
    CANTLINEAS INT
);
CREATE INDEX IX_TA_CONFIG_IMP_CPTE ON TA_CONFIG_IMP_CPTE (TC, LETRA, ID);

-- What was prepared of each article of an order.
ALTER TABLE MV_PREPARACION_DETALLES ADD COLUMN Cantidadpreparada FLOAT;

-- Article lines of a sales voucher (the table exists; these are the line's values).
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IdComplemento INT NOT NULL DEFAULT 0;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Secuencia INT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Descripcion VARCHAR(100) COLLATE CI_AS CHECK (length(Descripcion) <= 100);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Cantidad FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Cantidadpreparada FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN CantidadUd FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IdUnidad VARCHAR(4) COLLATE CI_AS CHECK (length(IdUnidad) <= 4);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IdUnidadBase VARCHAR(4) COLLATE CI_AS CHECK (length(IdUnidadBase) <= 4);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Equiv_UDBase FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IdDeposito VARCHAR(4) COLLATE CI_AS CHECK (length(IdDeposito) <= 4);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN idLista VARCHAR(4) COLLATE CI_AS CHECK (length(idLista) <= 4);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN PorcDto MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN importe MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Importe_S_IVA MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Precio_Lista MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Impuestos MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN iTc MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN AlicIVA MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Exento BIT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Costo MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Total MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN TotalFinal MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN EntregadoMostrador FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN CANT_KG FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN CANT_M3 FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Cant_BL FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Nro_Lote VARCHAR(255) COLLATE CI_AS CHECK (length(Nro_Lote) <= 255);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Nro_Serie VARCHAR(255) COLLATE CI_AS CHECK (length(Nro_Serie) <= 255);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN ControladoPor VARCHAR(25) COLLATE CI_AS CHECK (length(ControladoPor) <= 25);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN IdOrigen VARCHAR(25) COLLATE CI_AS CHECK (length(IdOrigen) <= 25);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN CodigoArtProveedor VARCHAR(25) COLLATE CI_AS CHECK (length(CodigoArtProveedor) <= 25);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Espesor FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Ancho FLOAT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Ud_Pr VARCHAR(4) COLLATE CI_AS CHECK (length(Ud_Pr) <= 4);
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Importe_Ud MONEY;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Recepcion INT;
ALTER TABLE V_MV_CPTEINSUMOS ADD COLUMN Presentacion VARCHAR(30) COLLATE CI_AS CHECK (length(Presentacion) <= 30);

-- Article lines of a purchase voucher: the same values, keyed by the supplier's account.
CREATE TABLE C_MV_CPTEINSUMOS (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante     VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    CUENTA            VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    IdArticulo        VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IdArticulo) <= 25),
    CantidadAFacturar FLOAT NOT NULL DEFAULT 0,
    Secuencia INT,
    Descripcion VARCHAR(100) COLLATE CI_AS CHECK (length(Descripcion) <= 100),
    Cantidad FLOAT,
    Cantidadpreparada FLOAT,
    CantidadUd FLOAT,
    IdUnidad VARCHAR(4) COLLATE CI_AS CHECK (length(IdUnidad) <= 4),
    IdUnidadBase VARCHAR(4) COLLATE CI_AS CHECK (length(IdUnidadBase) <= 4),
    Equiv_UDBase FLOAT,
    IdDeposito VARCHAR(4) COLLATE CI_AS CHECK (length(IdDeposito) <= 4),
    idLista VARCHAR(4) COLLATE CI_AS CHECK (length(idLista) <= 4),
    PorcDto MONEY,
    importe MONEY,
    Importe_S_IVA MONEY,
    Precio_Lista MONEY,
    Impuestos MONEY,
    iTc MONEY,
    AlicIVA MONEY,
    Exento BIT,
    Costo MONEY,
    Total MONEY,
    TotalFinal MONEY,
    EntregadoMostrador FLOAT,
    CANT_KG FLOAT,
    CANT_M3 FLOAT,
    Cant_BL FLOAT,
    Nro_Lote VARCHAR(255) COLLATE CI_AS CHECK (length(Nro_Lote) <= 255),
    Nro_Serie VARCHAR(255) COLLATE CI_AS CHECK (length(Nro_Serie) <= 255),
    ControladoPor VARCHAR(25) COLLATE CI_AS CHECK (length(ControladoPor) <= 25),
    IdOrigen VARCHAR(25) COLLATE CI_AS CHECK (length(IdOrigen) <= 25),
    CodigoArtProveedor VARCHAR(25) COLLATE CI_AS CHECK (length(CodigoArtProveedor) <= 25),
    Espesor FLOAT,
    Ancho FLOAT,
    Ud_Pr VARCHAR(4) COLLATE CI_AS CHECK (length(Ud_Pr) <= 4),
    Importe_Ud MONEY,
    Recepcion INT,
    Presentacion VARCHAR(30) COLLATE CI_AS CHECK (length(Presentacion) <= 30)
);
CREATE INDEX IX_C_MV_CPTEINSUMOS_CPTE ON C_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo);

-- Task lines; Horas in minutes.
CREATE TABLE V_MV_CPTETAREAS (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante        VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdComplemento        INT NOT NULL DEFAULT 0,
    CUENTA               VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    IDTAREA              VARCHAR(4)  COLLATE CI_AS CHECK (length(IDTAREA) <= 4),
    Descripcion          VARCHAR(100) COLLATE CI_AS CHECK (length(Descripcion) <= 100),
    Horas                FLOAT,
    ValorHora            MONEY,
    valorHora_S_Iva      MONEY,
    Total                MONEY,
    descripcionadicional VARCHAR(255) COLLATE CI_AS CHECK (length(descripcionadicional) <= 255),
    FechaEstInicio       DATETIME,
    FechaEstFin          DATETIME,
    IdTecnico            VARCHAR(4) COLLATE CI_AS CHECK (length(IdTecnico) <= 4),
    FechaREALInicio      DATETIME,
    FechaREALFin         DATETIME,
    Prioridad            INT,
    Usuario              VARCHAR(50) COLLATE CI_AS CHECK (length(Usuario) <= 50),
    FHPRESENTACION       DATETIME,
    FhEmision            DATETIME,
    NroExp               VARCHAR(20) COLLATE CI_AS CHECK (length(NroExp) <= 20),
    FhEntrega            DATETIME
);
CREATE INDEX IX_V_MV_CPTETAREAS_CPTE ON V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento);
CREATE TABLE C_MV_CPTETAREAS (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante        VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    CUENTA               VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    IDTAREA              VARCHAR(4)  COLLATE CI_AS CHECK (length(IDTAREA) <= 4),
    Descripcion          VARCHAR(100) COLLATE CI_AS CHECK (length(Descripcion) <= 100),
    Horas                FLOAT,
    ValorHora            MONEY,
    valorHora_S_Iva      MONEY,
    Total                MONEY,
    descripcionadicional VARCHAR(255) COLLATE CI_AS CHECK (length(descripcionadicional) <= 255),
    FechaEstInicio       DATETIME,
    FechaEstFin          DATETIME,
    IdTecnico            VARCHAR(4) COLLATE CI_AS CHECK (length(IdTecnico) <= 4),
    FechaREALInicio      DATETIME,
    FechaREALFin         DATETIME,
    Prioridad            INT,
    Usuario              VARCHAR(50) COLLATE CI_AS CHECK (length(Usuario) <= 50),
    FHPRESENTACION       DATETIME,
    FhEmision            DATETIME,
    NroExp               VARCHAR(20) COLLATE CI_AS CHECK (length(NroExp) <= 20),
    FhEntrega            DATETIME
);
CREATE INDEX IX_C_MV_CPTETAREAS_CPTE ON C_MV_CPTETAREAS (TC, IdComprobante, CUENTA);

-- Remarks of a voucher; those of TIPO_OBS 'OC' are its other-concept lines.
CREATE TABLE V_MV_CPTE_Observ (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdComplemento INT NOT NULL DEFAULT 0,
    CUENTA        VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    TIPO_OBS      VARCHAR(2)  COLLATE CI_AS CHECK (length(TIPO_OBS) <= 2),
    Secuencia     INT,
    NroViaje      VARCHAR(10) COLLATE CI_AS CHECK (length(NroViaje) <= 10),
    Observacion   VARCHAR(255) COLLATE CI_AS CHECK (length(Observacion) <= 255),
    importe       MONEY,
    Importe_S_IVA MONEY
);
CREATE INDEX IX_V_MV_CPTE_OBSERV_CPTE ON V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento);
CREATE TABLE C_MV_CPTE_Observ (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    CUENTA        VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    TIPO_OBS      VARCHAR(2)  COLLATE CI_AS CHECK (length(TIPO_OBS) <= 2),
    Secuencia     INT,
    NroViaje      VARCHAR(10) COLLATE CI_AS CHECK (length(NroViaje) <= 10),
    Observacion   VARCHAR(255) COLLATE CI_AS CHECK (length(Observacion) <= 255),
    importe       MONEY,
    Importe_S_IVA MONEY
);
CREATE INDEX IX_C_MV_CPTE_OBSERV_CPTE ON C_MV_CPTE_Observ (TC, IdComprobante, CUENTA);

-- What a voucher ordered of each article, and what stock movements made from it delivered of it
-- (quantities in absolute value: a delivery takes stock out). The movements are found by their
-- origin and article (the postings' index IX_V_MV_STOCK_ORIGEN_ARTICULO).
-- The ordered quantity is summed per key by a subquery instead of a GROUP BY: SQLite moves a filter
-- into a grouped view only on columns of binary collation, so over these case-blind keys a grouped
-- view summed the whole line table on every read. This form gives the same rows (one per key, keys
-- compared without case) and a filter on the key reads only that key's lines through the index.
CREATE VIEW VT_V_MV_CPTEINSUMOS_CONS2 AS
SELECT DISTINCT l.TC, l.IdComprobante AS IDCOMPROBANTE, l.IdArticulo AS IDARTICULO,
       (SELECT SUM(s.Cantidad) FROM V_MV_CPTEINSUMOS s
        WHERE s.TC = l.TC AND s.IdComprobante = l.IdComprobante AND s.IdArticulo = l.IdArticulo) AS Cantidad
FROM V_MV_CPTEINSUMOS l;

CREATE VIEW VT_V_MV_Stock_Cons AS
SELECT TC_Origen AS TC, IdComprobante_Origen AS IDCOMPROBANTE, IdArticulo AS IDARTICULO, ABS(Cantidad) AS CANTIDAD
FROM V_MV_Stock WHERE TC_Origen IS NOT NULL;
