-- What the voucher picker and the real-charges window read: the voucher columns the lists show,
-- the pending lists, third parties' vouchers, order preparation, stock movements and real charges.

-- Columns of the voucher rows that the lists show. Nombre is the account's name as written on the
-- voucher; FechaHora_Grabacion/_Modificacion the recording times; FechaPreparacion the day an
-- order was prepared.
ALTER TABLE V_MV_CPTE ADD COLUMN ID INT;
ALTER TABLE V_MV_CPTE ADD COLUMN Nombre VARCHAR(60) COLLATE CI_AS CHECK (length(Nombre) <= 60);
ALTER TABLE V_MV_CPTE ADD COLUMN APROBADO BIT NOT NULL DEFAULT 0;
ALTER TABLE V_MV_CPTE ADD COLUMN OBSERVACIONES VARCHAR(255) COLLATE CI_AS CHECK (length(OBSERVACIONES) <= 255);
ALTER TABLE V_MV_CPTE ADD COLUMN COMENTARIOS VARCHAR(255) COLLATE CI_AS CHECK (length(COMENTARIOS) <= 255);
ALTER TABLE V_MV_CPTE ADD COLUMN FechaHora_Grabacion DATETIME;
ALTER TABLE V_MV_CPTE ADD COLUMN FechaHora_Modificacion DATETIME;
ALTER TABLE V_MV_CPTE ADD COLUMN FechaPreparacion DATETIME;
ALTER TABLE V_MV_CPTE ADD COLUMN IdPalm VARCHAR(20) COLLATE CI_AS CHECK (length(IdPalm) <= 20);
-- The picker lists one type newest first; "made from" questions look up the origin.
CREATE INDEX IX_V_MV_CPTE_TC_FECHA ON V_MV_CPTE (TC, Fecha, IdComprobante);
CREATE INDEX IX_V_MV_CPTE_ORIGEN ON V_MV_CPTE (TCORIGEN, COMPROBANTEORIGEN, COMPLEMENTOORIGEN);

ALTER TABLE C_MV_CPTE ADD COLUMN ID INT;
ALTER TABLE C_MV_CPTE ADD COLUMN Nombre VARCHAR(60) COLLATE CI_AS CHECK (length(Nombre) <= 60);
ALTER TABLE C_MV_CPTE ADD COLUMN APROBADO BIT NOT NULL DEFAULT 0;
ALTER TABLE C_MV_CPTE ADD COLUMN COMENTARIOS VARCHAR(255) COLLATE CI_AS CHECK (length(COMENTARIOS) <= 255);
ALTER TABLE C_MV_CPTE ADD COLUMN Garantia BIT NOT NULL DEFAULT 0;

-- Pending lists: vouchers neither finished nor void.
CREATE VIEW C_RemitosPendientes AS
SELECT CUENTA, ANULADA, Nombre, TC, IDCOMPROBANTE, ID, FECHA, Importe
FROM C_MV_CPTE WHERE Finalizado = 0 AND Anulada = 0;

CREATE VIEW V_RemitosPendientes AS
SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, FECHA, Importe
FROM V_MV_CPTE WHERE Finalizada = 0 AND Anulada = 0 AND Complementario = 0 AND Bloqueada = 0;

CREATE VIEW V_OT_Pendientes AS
SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, ID, FECHA, Importe,
       FechaHora_Grabacion, FechaHora_Modificacion
FROM V_MV_CPTE WHERE Finalizada = 0 AND Anulada = 0;

CREATE VIEW V_PR_PENDIENTES AS
SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, FECHA, Importe, COMENTARIOS
FROM V_MV_CPTE WHERE Finalizada = 0 AND Anulada = 0;

-- Vouchers of third parties sent and received.
CREATE TABLE V_MV_CPTETERCEROS (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    TC             VARCHAR(4)  COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante  VARCHAR(13) COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdComplemento  INT NOT NULL DEFAULT 0,
    Fecha          DATETIME,
    FECHAENVIADO   DATETIME,
    FECHARECIBIDO  DATETIME
);

-- Article lines of sales vouchers, order preparation and what was applied of each line.
CREATE TABLE V_MV_CPTEINSUMOS (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante     VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdArticulo        VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IdArticulo) <= 25),
    CantidadAFacturar FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX IX_V_MV_CPTEINSUMOS_CPTE ON V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo);

CREATE TABLE MV_PREPARACION (
    IdPreparacion      INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha              DATETIME,
    Fecha_Finalizacion DATETIME
);

CREATE TABLE MV_PREPARACION_DETALLES (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    IdPreparacion INT NOT NULL,
    TC            VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdArticulo    VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IdArticulo) <= 25)
);
CREATE INDEX IX_MV_PREPARACION_DETALLES_CPTE ON MV_PREPARACION_DETALLES (TC, IdComprobante, IdArticulo);

CREATE TABLE V_MV_INSUMOS_APLICACION (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    TCO_ORIGEN          VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TCO_ORIGEN) <= 4),
    IdComprobanteOrigen VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobanteOrigen) <= 13),
    IdArticulo          VARCHAR(25) NOT NULL COLLATE CI_AS CHECK (length(IdArticulo) <= 25),
    Cantidad            FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX IX_V_MV_INSUMOS_APLICACION_ORIGEN ON V_MV_INSUMOS_APLICACION (TCO_ORIGEN, IdComprobanteOrigen, IdArticulo);

CREATE VIEW VT_V_MV_INSUMOS_APLICACION AS
SELECT TCO_ORIGEN, IdComprobanteOrigen, IdArticulo, SUM(Cantidad) AS CantidadAplicada
FROM V_MV_INSUMOS_APLICACION GROUP BY TCO_ORIGEN, IdComprobanteOrigen, IdArticulo;

-- Stock movement headers: receipts made from purchase orders, delivery notes sent by transport.
CREATE TABLE V_MV_Stock (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante        VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdComplemento        INT NOT NULL DEFAULT 0,
    Fecha                DATETIME,
    CuentaProveedor      VARCHAR(15) COLLATE CI_AS CHECK (length(CuentaProveedor) <= 15),
    IdViaje              VARCHAR(10) COLLATE CI_AS CHECK (length(IdViaje) <= 10),
    Revisado             BIT NOT NULL DEFAULT 0,
    TC_Origen            VARCHAR(4)  COLLATE CI_AS CHECK (length(TC_Origen) <= 4),
    IdComprobante_Origen VARCHAR(13) COLLATE CI_AS CHECK (length(IdComprobante_Origen) <= 13)
);
CREATE INDEX IX_V_MV_STOCK_ORIGEN ON V_MV_Stock (TC_Origen, IdComprobante_Origen, TC);
CREATE INDEX IX_V_MV_STOCK_TC ON V_MV_Stock (TC, IdViaje, Revisado);

-- Real charges of an account and what was settled of each; SALDO is NULL while nothing was.
CREATE TABLE MV_CARGOSREALES (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CUENTA        VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    Fecha         DATETIME,
    Matricula     VARCHAR(20) COLLATE CI_AS CHECK (length(Matricula) <= 20),
    Concepto      VARCHAR(60) COLLATE CI_AS CHECK (length(Concepto) <= 60),
    Importe       MONEY NOT NULL DEFAULT 0,
    Observaciones VARCHAR(255) COLLATE CI_AS CHECK (length(Observaciones) <= 255)
);
CREATE INDEX IX_MV_CARGOSREALES_CUENTA ON MV_CARGOSREALES (CUENTA);

CREATE TABLE MV_CARGOSREALES_APLICADOS (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCargo  INT NOT NULL,
    Importe  MONEY NOT NULL DEFAULT 0
);
CREATE INDEX IX_MV_CARGOSREALES_APLICADOS_CARGO ON MV_CARGOSREALES_APLICADOS (IdCargo);

CREATE VIEW V_MV_CARGOSAPLICADOS AS
SELECT c.ID, c.CUENTA, c.Fecha, c.Matricula, c.Concepto, c.Importe, c.Observaciones,
       c.Importe - (SELECT SUM(a.Importe) FROM MV_CARGOSREALES_APLICADOS a WHERE a.IdCargo = c.ID) AS SALDO
FROM MV_CARGOSREALES c;
