-- Stock postings: one movement row per lot, serial or size piece of a voucher line, the cost entry's
-- accounts (motives, articles, cost of goods) and the counter rows that reserve automatic lots.

-- The movement table carries every field a posting writes. A voucher without complement (purchases)
-- stores NULL there, so the table is laid out again with that column nullable; the rows kept are the
-- header fields every earlier script defines, and the indexes of the voucher grids are made again.
CREATE TABLE V_MV_STOCK_NUEVA (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante        VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdComplemento        INT,
    Secuencia            INT,
    Fecha                DATETIME,
    IdCaja               VARCHAR(4)  COLLATE CI_AS CHECK (length(IdCaja) <= 4),
    IdDeposito           VARCHAR(4)  COLLATE CI_AS CHECK (length(IdDeposito) <= 4),
    IDDEPOSITO_DESTINO   VARCHAR(4)  COLLATE CI_AS CHECK (length(IDDEPOSITO_DESTINO) <= 4),
    IdPosicion           VARCHAR(15) COLLATE CI_AS CHECK (length(IdPosicion) <= 15),
    IdArticulo           VARCHAR(25) COLLATE CI_AS CHECK (length(IdArticulo) <= 25),
    Descripcion          VARCHAR(100) COLLATE CI_AS CHECK (length(Descripcion) <= 100),
    NroLote              VARCHAR(25) COLLATE CI_AS CHECK (length(NroLote) <= 25),
    ControladoPor        VARCHAR(50) COLLATE CI_AS CHECK (length(ControladoPor) <= 50),
    IdOrigen             VARCHAR(10) COLLATE CI_AS CHECK (length(IdOrigen) <= 10),
    NroSerie             VARCHAR(25) COLLATE CI_AS CHECK (length(NroSerie) <= 25),
    IdUnidad             VARCHAR(4)  COLLATE CI_AS CHECK (length(IdUnidad) <= 4),
    Cantidad             MONEY,
    CantidadUD           MONEY,
    IdUnidadBase         VARCHAR(4)  COLLATE CI_AS CHECK (length(IdUnidadBase) <= 4),
    CuentaProveedor      VARCHAR(15) COLLATE CI_AS CHECK (length(CuentaProveedor) <= 15),
    IdMotivoStock        VARCHAR(4)  COLLATE CI_AS CHECK (length(IdMotivoStock) <= 4),
    PrecioVenta          MONEY,
    Importe_S_Iva        MONEY,
    Costo                MONEY,
    Impuestos            MONEY,
    DtoItem              MONEY,
    TC_Origen            VARCHAR(4)  COLLATE CI_AS CHECK (length(TC_Origen) <= 4),
    IdComprobante_Origen VARCHAR(13) COLLATE CI_AS CHECK (length(IdComprobante_Origen) <= 13),
    Id_Origen            MONEY,
    IVARI                MONEY,
    IVARNI               MONEY,
    IdTecnico            VARCHAR(4)  COLLATE CI_AS CHECK (length(IdTecnico) <= 4),
    EQUIV_UDBASE         MONEY,
    IDINSERT             MONEY,
    IDCOMPULSA           MONEY,
    Oferta               MONEY,
    IdVendedor           VARCHAR(10) COLLATE CI_AS CHECK (length(IdVendedor) <= 10),
    Importe_Ud           MONEY,
    Ud_Pr                VARCHAR(4)  COLLATE CI_AS CHECK (length(Ud_Pr) <= 4),
    UNEGOCIO             VARCHAR(4)  COLLATE CI_AS CHECK (length(UNEGOCIO) <= 4),
    ARTMONEDA            VARCHAR(4)  COLLATE CI_AS CHECK (length(ARTMONEDA) <= 4),
    ARTCOTIZACION        MONEY,
    EnComodato           INT,
    CANT_BL              INT,
    CANT_KG              INT,
    CANT_M3              INT,
    IdViaje              VARCHAR(10) COLLATE CI_AS CHECK (length(IdViaje) <= 10),
    Revisado             BIT NOT NULL DEFAULT 0
);
INSERT INTO V_MV_STOCK_NUEVA (ID, TC, IdComprobante, IdComplemento, Fecha, CuentaProveedor, IdViaje, Revisado,
                              TC_Origen, IdComprobante_Origen)
SELECT ID, TC, IdComprobante, IdComplemento, Fecha, CuentaProveedor, IdViaje, Revisado, TC_Origen,
       IdComprobante_Origen
FROM V_MV_Stock;
DROP TABLE V_MV_Stock;
ALTER TABLE V_MV_STOCK_NUEVA RENAME TO V_MV_Stock;
CREATE INDEX IX_V_MV_STOCK_ORIGEN ON V_MV_Stock (TC_Origen, IdComprobante_Origen, TC);
CREATE INDEX IX_V_MV_STOCK_TC ON V_MV_Stock (TC, IdViaje, Revisado);
-- A voucher's rows (numbering, the sequence of a production order) and the automatic lots, which
-- the next lot number reads from the top of this index.
CREATE INDEX IX_V_MV_STOCK_CPTE ON V_MV_Stock (TC, IdComprobante, Secuencia);
CREATE INDEX IX_V_MV_STOCK_LOTE ON V_MV_Stock (NroLote);
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_ORIGEN_ARTICULO ON V_MV_Stock (TC_Origen, IdComprobante_Origen, IdArticulo);
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_CPTE_ARTICULO ON V_MV_Stock (TC, IdComprobante, IdArticulo);

-- Counter rows of the postings. LOTEAUTOMATICO holds the last automatic lot handed out, so a lot is
-- reserved the moment it is drawn, also for a posting whose statements run later.
CREATE TABLE STK_NUMERADORES (
    CLAVE  VARCHAR(30) NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(CLAVE) <= 30),
    ULTIMO INT NOT NULL DEFAULT 0
);
INSERT INTO STK_NUMERADORES (CLAVE, ULTIMO) VALUES ('LOTEAUTOMATICO', 0);

-- How a voucher type moves stock ('E' enters, 'S' leaves) and its sign in the VAT books.
ALTER TABLE V_TA_CPTE ADD COLUMN ES CHAR(1) COLLATE CI_AS CHECK (length(ES) <= 1);
ALTER TABLE V_TA_CPTE ADD COLUMN Signo INT;

-- An article's origin (PRODUCCION: made by production orders), its master cost and its stock account.
-- (The voucher grids' script may define the first two as well: then only one of the two keeps them.)
ALTER TABLE V_MA_ARTICULOS ADD COLUMN PROCEDENCIA VARCHAR(20) COLLATE CI_AS CHECK (length(PROCEDENCIA) <= 20);
ALTER TABLE V_MA_ARTICULOS ADD COLUMN Costo MONEY;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN cuentacontableC VARCHAR(15) COLLATE CI_AS CHECK (length(cuentacontableC) <= 15);

-- The key the totals grid reads an article type by.
ALTER TABLE V_TA_TipoArticulo ADD COLUMN Tipo VARCHAR(4) COLLATE CI_AS CHECK (length(Tipo) <= 4);

-- The account a stock motive posts to.
ALTER TABLE V_TA_MotivoStock ADD COLUMN CUENTACONTABLE VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTACONTABLE) <= 15);

-- The date a purchase order was received, set by the posting of the purchase that receives it.
ALTER TABLE C_MV_CPTE ADD COLUMN FechaRecepcion DATETIME;
