-- Voucher types, the sales-side and purchase-side voucher tables and the accounting entry lines.
-- A voucher is named by TC and IdComprobante (Sucursal 4 + Numero 8 + Letra 1), which the
-- database derives from the three parts so that it can never disagree with them.

-- DebeHaber tells on which side of the account a type stands: 'D' raises what the account owes
-- (invoices, debit notes), 'H' lowers it (receipts, credit notes, payments). Types with neither
-- (delivery notes, orders, work orders, quotes) carry no balance.
CREATE TABLE V_TA_CPTE (
    CODIGO      VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(CODIGO) <= 4),
    SISTEMA     VARCHAR(10) NOT NULL COLLATE CI_AS CHECK (length(SISTEMA) <= 10),
    DESCRIPCION VARCHAR(50) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 50),
    DebeHaber   CHAR(1)     COLLATE CI_AS CHECK (length(DebeHaber) <= 1),
    -- A type may number from several booklets; the booklet columns are added with the numbering.
    TALONARIO   INT         NOT NULL DEFAULT 1,
    PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
);

CREATE VIEW VT_TA_CPTE AS
SELECT CODIGO, DESCRIPCION, SISTEMA FROM V_TA_CPTE;

CREATE VIEW V_TA_COMPROBANTES AS
SELECT CODIGO, DESCRIPCION, SISTEMA, DebeHaber FROM V_TA_CPTE;

CREATE TABLE V_MV_CPTE (
    TC                VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    Sucursal          VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(Sucursal) <= 4),
    Numero            VARCHAR(8)  NOT NULL COLLATE CI_AS CHECK (length(Numero) <= 8),
    Letra             CHAR(1)     NOT NULL COLLATE CI_AS CHECK (length(Letra) <= 1),
    IdComprobante     VARCHAR(13) COLLATE CI_AS GENERATED ALWAYS AS (Sucursal || Numero || Letra) STORED,
    IDCOMPLEMENTO     INT         NOT NULL DEFAULT 0,
    Cuenta            VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(Cuenta) <= 15),
    Fecha             DATETIME    NOT NULL,
    Importe           MONEY       NOT NULL DEFAULT 0,
    UNEGOCIO          VARCHAR(4)  COLLATE CI_AS CHECK (length(UNEGOCIO) <= 4),
    IdCajas           VARCHAR(4)  COLLATE CI_AS CHECK (length(IdCajas) <= 4),
    Detalle           VARCHAR(100) COLLATE CI_AS CHECK (length(Detalle) <= 100),
    Finalizada        BIT         NOT NULL DEFAULT 0,
    Anulada           BIT         NOT NULL DEFAULT 0,
    Bloqueada         BIT         NOT NULL DEFAULT 0,
    Complementario    BIT         NOT NULL DEFAULT 0,
    PRVENTA           VARCHAR(13) COLLATE CI_AS CHECK (length(PRVENTA) <= 13),
    TCORIGEN          VARCHAR(4)  COLLATE CI_AS CHECK (length(TCORIGEN) <= 4),
    COMPROBANTEORIGEN VARCHAR(13) COLLATE CI_AS CHECK (length(COMPROBANTEORIGEN) <= 13),
    COMPLEMENTOORIGEN INT,
    PRIMARY KEY (TC, Sucursal, Numero, Letra, IDCOMPLEMENTO)
);
CREATE INDEX IX_V_MV_CPTE_ID ON V_MV_CPTE (TC, IdComprobante);
CREATE INDEX IX_V_MV_CPTE_CUENTA ON V_MV_CPTE (Cuenta, Fecha);

-- Purchase vouchers: the supplier's own numbering, so the account is part of the key.
CREATE TABLE C_MV_CPTE (
    TC            VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    Sucursal      VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(Sucursal) <= 4),
    Numero        VARCHAR(8)  NOT NULL COLLATE CI_AS CHECK (length(Numero) <= 8),
    Letra         CHAR(1)     NOT NULL COLLATE CI_AS CHECK (length(Letra) <= 1),
    IdComprobante VARCHAR(13) COLLATE CI_AS GENERATED ALWAYS AS (Sucursal || Numero || Letra) STORED,
    Cuenta        VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(Cuenta) <= 15),
    Fecha         DATETIME    NOT NULL,
    Importe       MONEY       NOT NULL DEFAULT 0,
    UNEGOCIO      VARCHAR(4)  COLLATE CI_AS CHECK (length(UNEGOCIO) <= 4),
    IdCajas       VARCHAR(4)  COLLATE CI_AS CHECK (length(IdCajas) <= 4),
    Detalle       VARCHAR(100) COLLATE CI_AS CHECK (length(Detalle) <= 100),
    Finalizado    BIT         NOT NULL DEFAULT 0,
    Anulada       BIT         NOT NULL DEFAULT 0,
    PRIMARY KEY (TC, Sucursal, Numero, Letra, Cuenta)
);
CREATE INDEX IX_C_MV_CPTE_ID ON C_MV_CPTE (TC, IdComprobante);
CREATE INDEX IX_C_MV_CPTE_CUENTA ON C_MV_CPTE (Cuenta, Fecha);

CREATE TABLE MV_ASIENTOS (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha               DATETIME,
    MES_OPERATIVO       SMALLINT,
    [NUMERO ASIENTO]    INT,
    CUENTA              VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    Secuencia           INT,
    CabImporte          MONEY,
    FechaSubdiario      DATETIME,
    [DEBE-HABER]        CHAR(1)     COLLATE CI_AS CHECK (length([DEBE-HABER]) <= 1),
    Importe             MONEY       NOT NULL DEFAULT 0,
    Periodo             INT,
    TC                  VARCHAR(4)  COLLATE CI_AS CHECK (length(TC) <= 4),
    Sucursal            VARCHAR(4)  COLLATE CI_AS CHECK (length(Sucursal) <= 4),
    Numero              VARCHAR(8)  COLLATE CI_AS CHECK (length(Numero) <= 8),
    Letra               CHAR(1)     COLLATE CI_AS CHECK (length(Letra) <= 1),
    Tipo_Reg            VARCHAR(4)  COLLATE CI_AS CHECK (length(Tipo_Reg) <= 4),
    Detalle             VARCHAR(100) COLLATE CI_AS CHECK (length(Detalle) <= 100),
    Moneda              VARCHAR(4)  COLLATE CI_AS CHECK (length(Moneda) <= 4),
    IdCajas             VARCHAR(4)  COLLATE CI_AS CHECK (length(IdCajas) <= 4),
    UNegocio            VARCHAR(4)  COLLATE CI_AS CHECK (length(UNegocio) <= 4),
    USUARIO_LOGEADO     VARCHAR(30) COLLATE CI_AS CHECK (length(USUARIO_LOGEADO) <= 30),
    Fechahora_Grabacion DATETIME,
    Cotizacion          FLOAT       NOT NULL DEFAULT 1,
    CABCuenta           VARCHAR(15) COLLATE CI_AS CHECK (length(CABCuenta) <= 15),
    CABNombre           VARCHAR(60) COLLATE CI_AS CHECK (length(CABNombre) <= 60),
    ESRESUMEN           INT         NOT NULL DEFAULT 0,
    TC_ORIGEN           VARCHAR(4)  COLLATE CI_AS CHECK (length(TC_ORIGEN) <= 4),
    CPTE_ORIGEN         VARCHAR(13) COLLATE CI_AS CHECK (length(CPTE_ORIGEN) <= 13),
    EsAjuste            INT         NOT NULL DEFAULT 0,
    Ajuste_Hasta        DATETIME
);
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, Sucursal, Numero, Letra);
CREATE INDEX IX_MV_ASIENTOS_CUENTA ON MV_ASIENTOS (CUENTA, Fecha);
CREATE INDEX IX_MV_ASIENTOS_NUMERO ON MV_ASIENTOS (Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO]);
