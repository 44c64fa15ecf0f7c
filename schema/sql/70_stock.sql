-- Stock kept by lot, serial, storage position and unit: the balances the stock postings keep, the
-- storage layout and its positions, the unit equivalences and the inputs of each article. Codes are
-- stored in their fixed-width key forms (articles, lots and serials 25, positions 15, deposits and
-- units 4).

-- How an article is kept: by serial, by lot, and whether its lines ask for the equivalent unit.
ALTER TABLE V_MA_ARTICULOS ADD COLUMN USASERIE BIT NOT NULL DEFAULT 0;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN USALOTE BIT NOT NULL DEFAULT 0;
ALTER TABLE V_MA_ARTICULOS ADD COLUMN PIDEEQUIVALENCIA BIT NOT NULL DEFAULT 0;

-- Balance per article, deposit, lot, serial and position. An empty or null lot is stock without lot;
-- a null serial is stock without serial.
CREATE TABLE STK_SERIES_Y_LOTES (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    IDARTICULO VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    IDDEPOSITO VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(IDDEPOSITO) <= 4),
    NROLOTE    VARCHAR(25) COLLATE CI_AS CHECK (length(NROLOTE) <= 25),
    NROSERIE   VARCHAR(25) COLLATE CI_AS CHECK (length(NROSERIE) <= 25),
    IDPOSICION VARCHAR(15) COLLATE CI_AS CHECK (length(IDPOSICION) <= 15),
    CANTIDAD   MONEY NOT NULL DEFAULT 0
);
CREATE INDEX IX_STK_SERIES_Y_LOTES ON STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE);

-- Balance per article, unit (EQUIVALENCIA holds a unit code) and deposit.
CREATE TABLE STK_SALDOS_UNIDADES (
    IDARTICULO   VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    EQUIVALENCIA VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(EQUIVALENCIA) <= 4),
    IDDEPOSITO   VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(IDDEPOSITO) <= 4),
    STOCK        MONEY NOT NULL DEFAULT 0,
    PRIMARY KEY (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
);

-- Stock per article and deposit in the unit of the kilogram-unit stock setting.
CREATE TABLE STK_STOCK_UDKG (
    IDARTICULO VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    IDDEPOSITO VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(IDDEPOSITO) <= 4),
    CantidadUd MONEY NOT NULL DEFAULT 0,
    PRIMARY KEY (IDARTICULO, IDDEPOSITO)
);

-- One IDUNIDAD of the article equals COEFICIENTE of IDUNIDAD_EQUIV. PARATODOS marks a row that every
-- new article with the same unit receives a copy of.
CREATE TABLE S_TA_EQUIV (
    IDARTICULO     VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    IDUNIDAD       VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(IDUNIDAD) <= 4),
    IDUNIDAD_EQUIV VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(IDUNIDAD_EQUIV) <= 4),
    COEFICIENTE    FLOAT,
    PARATODOS      BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV)
);

-- The inputs of a product: how much of each input article, in which unit, goes into one unit of it.
CREATE TABLE V_MA_INSUMOS (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    IDARTICULO       VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    IdArticuloInsumo VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IdArticuloInsumo) <= 25),
    IdUnidadInsumo   VARCHAR(4)  COLLATE CI_AS CHECK (length(IdUnidadInsumo) <= 4),
    Cantidad         FLOAT
);
CREATE INDEX IX_V_MA_INSUMOS_ARTICULO ON V_MA_INSUMOS (IDARTICULO);

-- Storage-layout balances per deposit, article, position and lot, in the article's base unit; a
-- row without position (null IDPOSICION) is the deposit's stock kept without a position.
CREATE TABLE AC_SALDOSLAYOUT (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    IDDEPOSITO   VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(IDDEPOSITO) <= 4),
    IDARTICULO   VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    IDPOSICION   VARCHAR(15) COLLATE CI_AS CHECK (length(IDPOSICION) <= 15),
    NROLOTE      VARCHAR(25) COLLATE CI_AS CHECK (length(NROLOTE) <= 25),
    IDUNIDADBASE VARCHAR(4)  COLLATE CI_AS CHECK (length(IDUNIDADBASE) <= 4),
    SALDO        MONEY
);
CREATE INDEX IX_AC_SALDOSLAYOUT ON AC_SALDOSLAYOUT (IDARTICULO, IDDEPOSITO, NROLOTE);

-- The positions of each deposit, in their order of entry. Position codes belong to their deposit
-- and take their 15-character key form, so the table is laid out again with that key.
CREATE TABLE MA_POSICIONES_DEPOSITO (
    IDDEPOSITO   VARCHAR(4)  NOT NULL DEFAULT '' COLLATE CI_AS CHECK (length(IDDEPOSITO) <= 4),
    IDPOSICION   VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(IDPOSICION) <= 15),
    Descripcion  VARCHAR(50) COLLATE CI_AS CHECK (length(Descripcion) <= 50),
    ORDENINGRESO INT NOT NULL DEFAULT 0,
    PRIMARY KEY (IDDEPOSITO, IDPOSICION)
);
INSERT INTO MA_POSICIONES_DEPOSITO (IDPOSICION, Descripcion) SELECT IDPOSICION, Descripcion FROM MA_POSICIONES;
DROP TABLE MA_POSICIONES;
ALTER TABLE MA_POSICIONES_DEPOSITO RENAME TO MA_POSICIONES;
