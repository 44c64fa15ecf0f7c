-- Voucher numbering and accounting entries: booklets of each voucher type (per letter: branch,
-- range, numbering position and expiry), the general voucher-type table, fiscal years, subdiaries,
-- cost-centre lines, summary-entry control, the subdiary listing's work table and fixed assets.

-- Booklet columns of V_TA_CPTE. Letras lists the letters the booklet serves (first one is the default).
ALTER TABLE V_TA_CPTE ADD COLUMN Letras VARCHAR(10) COLLATE CI_AS CHECK (length(Letras) <= 10);
ALTER TABLE V_TA_CPTE ADD COLUMN UNEGOCIO VARCHAR(4) COLLATE CI_AS CHECK (length(UNEGOCIO) <= 4);
ALTER TABLE V_TA_CPTE ADD COLUMN EXTERNO VARCHAR(10) COLLATE CI_AS CHECK (length(EXTERNO) <= 10);
ALTER TABLE V_TA_CPTE ADD COLUMN Modificanumeracion VARCHAR(10) COLLATE CI_AS CHECK (length(Modificanumeracion) <= 10);
-- The numbering writes "dd/mm/yy hh:mm"; the embedded dialect stores such a literal in its date form.
ALTER TABLE V_TA_CPTE ADD COLUMN FechaHora_Modificacion VARCHAR(20) COLLATE CI_AS CHECK (length(FechaHora_Modificacion) <= 20);
ALTER TABLE V_TA_CPTE ADD COLUMN A_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN A_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN A_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN A_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceA DATETIME;
ALTER TABLE V_TA_CPTE ADD COLUMN B_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN B_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN B_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN B_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceB DATETIME;
ALTER TABLE V_TA_CPTE ADD COLUMN C_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN C_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN C_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN C_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceC DATETIME;
ALTER TABLE V_TA_CPTE ADD COLUMN E_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN E_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN E_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN E_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceE DATETIME;
ALTER TABLE V_TA_CPTE ADD COLUMN R_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN R_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN R_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN R_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceR DATETIME;
ALTER TABLE V_TA_CPTE ADD COLUMN X_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN X_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN X_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN X_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceX DATETIME;
ALTER TABLE V_TA_CPTE ADD COLUMN M_SUC_DEFAULT INT;
ALTER TABLE V_TA_CPTE ADD COLUMN M_NRO_DESDE INT;
ALTER TABLE V_TA_CPTE ADD COLUMN M_NRO_HASTA INT;
ALTER TABLE V_TA_CPTE ADD COLUMN M_ULTIMO_NRO INT;
ALTER TABLE V_TA_CPTE ADD COLUMN VenceM DATETIME;
CREATE INDEX IX_V_TA_CPTE_TALONARIO ON V_TA_CPTE (CODIGO, TALONARIO);

-- The user's own branch and letter for the types numbered per user (OT, FC, NC, ND): the booklet
-- proposal reads them; empty, or a branch of "0000", means none. The letter may come with a leading
-- "*" (a filter on it).
ALTER TABLE TA_USUARIOS ADD COLUMN sucot VARCHAR(4) COLLATE CI_AS CHECK (length(sucot) <= 4);
ALTER TABLE TA_USUARIOS ADD COLUMN letot VARCHAR(2) COLLATE CI_AS CHECK (length(letot) <= 2);

-- The general voucher-type table: the same booklet columns, per system.
CREATE TABLE TA_COMPROBANTES (
    CODIGO                 VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(CODIGO) <= 4),
    SISTEMA                VARCHAR(10) NOT NULL COLLATE CI_AS CHECK (length(SISTEMA) <= 10),
    TALONARIO              INT         NOT NULL DEFAULT 1,
    DESCRIPCION            VARCHAR(50) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 50),
    Letras                 VARCHAR(10) COLLATE CI_AS CHECK (length(Letras) <= 10),
    UNEGOCIO               VARCHAR(4)  COLLATE CI_AS CHECK (length(UNEGOCIO) <= 4),
    EXTERNO                VARCHAR(10) COLLATE CI_AS CHECK (length(EXTERNO) <= 10),
    Modificanumeracion     VARCHAR(10) COLLATE CI_AS CHECK (length(Modificanumeracion) <= 10),
    FechaHora_Modificacion VARCHAR(20) COLLATE CI_AS CHECK (length(FechaHora_Modificacion) <= 20),
    A_SUC_DEFAULT INT, A_NRO_DESDE INT, A_NRO_HASTA INT, A_ULTIMO_NRO INT, VenceA DATETIME,
    B_SUC_DEFAULT INT, B_NRO_DESDE INT, B_NRO_HASTA INT, B_ULTIMO_NRO INT, VenceB DATETIME,
    C_SUC_DEFAULT INT, C_NRO_DESDE INT, C_NRO_HASTA INT, C_ULTIMO_NRO INT, VenceC DATETIME,
    E_SUC_DEFAULT INT, E_NRO_DESDE INT, E_NRO_HASTA INT, E_ULTIMO_NRO INT, VenceE DATETIME,
    R_SUC_DEFAULT INT, R_NRO_DESDE INT, R_NRO_HASTA INT, R_ULTIMO_NRO INT, VenceR DATETIME,
    X_SUC_DEFAULT INT, X_NRO_DESDE INT, X_NRO_HASTA INT, X_ULTIMO_NRO INT, VenceX DATETIME,
    M_SUC_DEFAULT INT, M_NRO_DESDE INT, M_NRO_HASTA INT, M_ULTIMO_NRO INT, VenceM DATETIME,
    PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
);

-- Highest voucher number of a type, branch and letter (next number by type).
CREATE INDEX IX_MV_ASIENTOS_CPTE_NUMERO ON MV_ASIENTOS (TC, Sucursal, Letra, Numero);
CREATE INDEX IX_C_MV_CPTE_NUMERO ON C_MV_CPTE (TC, Sucursal, Letra, Numero);
-- One line per numbering key and sequence: a second posting under the same entry number is refused
-- (duplicate key), which is how the posting learns that another station took the number.
DROP INDEX IX_MV_ASIENTOS_NUMERO;
CREATE UNIQUE INDEX UX_MV_ASIENTOS_NUMERO ON MV_ASIENTOS (Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], Secuencia);
-- The next entry number compares the period with a quoted value, which this database compares under
-- the text collation even against a number column: only an index whose period carries that collation
-- lets the read seek its month instead of walking the entries from the last one back.
CREATE INDEX IX_MV_ASIENTOS_ULTIMO ON MV_ASIENTOS (Periodo COLLATE CI_AS, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO]);

-- Cost-centre lines of the entries, numbered with the same entry numbers.
CREATE TABLE MV_ASIENTOSCCOSTO (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    MES_OPERATIVO    SMALLINT,
    TIPO_REG         VARCHAR(4)  COLLATE CI_AS CHECK (length(TIPO_REG) <= 4),
    PERIODO          INT,
    [NUMERO ASIENTO] INT,
    Secuencia        INT,
    CUENTA           VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    CENTRO_COSTO     VARCHAR(15) COLLATE CI_AS CHECK (length(CENTRO_COSTO) <= 15),
    Importe          MONEY       NOT NULL DEFAULT 0
);
CREATE INDEX IX_MV_ASIENTOSCCOSTO_NUMERO ON MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO]);

-- Subdiaries (registers) and the voucher types that post to each.
CREATE TABLE MA_SUBDIARIOS (
    CODIGO      VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(CODIGO) <= 4),
    DESCRIPCION VARCHAR(50) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 50)
);
CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    TC        VARCHAR(4) NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    SUBDIARIO VARCHAR(4) COLLATE CI_AS CHECK (length(SUBDIARIO) <= 4)
);
CREATE INDEX IX_MA_SUBDIARIOSCOMPROBANTES_TC ON MA_SUBDIARIOSCOMPROBANTES (TC);

-- Fiscal years, for the entry rules and the period lookup. A NULL in the three flags is read as the
-- rules say (not closed, or counting as closed). The column keeps integer affinity without being the
-- row id, so a period stored with decimals reads back as stored and the lookup rounds it.
CREATE TABLE MV_EJERCICIOS (
    PERIODO       INT      NOT NULL PRIMARY KEY,
    [FECHA DESDE] DATETIME NOT NULL,
    [FECHA HASTA] DATETIME NOT NULL,
    Cerrado       BIT,
    Cancelacion   BIT,
    Cierre        BIT
);

-- Summary entries of the subdiaries and the date range each covers.
CREATE TABLE MV_CONTROL_AS_RES (
    SUBDIARIO   VARCHAR(4) NOT NULL COLLATE CI_AS CHECK (length(SUBDIARIO) <= 4),
    PERIODO     INT        NOT NULL,
    ID          INT        NOT NULL,
    Fecha_Desde DATETIME,
    Fecha_Hasta DATETIME,
    Anulado     BIT,
    PRIMARY KEY (SUBDIARIO, PERIODO, ID)
);

-- The subdiary listing's work rows, one listing per user.
CREATE TABLE AUX_SUBDIARIOS (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    Usuario          VARCHAR(30)  COLLATE CI_AS CHECK (length(Usuario) <= 30),
    Periodo          INT,
    Mes_Operativo    SMALLINT,
    [numero asiento] INT,
    fecha            VARCHAR(20)  COLLATE CI_AS,
    TC               VARCHAR(4)   COLLATE CI_AS CHECK (length(TC) <= 4),
    Sucursal         VARCHAR(4)   COLLATE CI_AS CHECK (length(Sucursal) <= 4),
    Numero           VARCHAR(8)   COLLATE CI_AS CHECK (length(Numero) <= 8),
    Letra            CHAR(1)      COLLATE CI_AS CHECK (length(Letra) <= 1),
    Cabimporte       MONEY,
    cuenta_D         VARCHAR(15)  COLLATE CI_AS CHECK (length(cuenta_D) <= 15),
    descripcion_D    VARCHAR(60)  COLLATE CI_AS CHECK (length(descripcion_D) <= 60),
    importe_D        MONEY,
    cuenta_H         VARCHAR(15)  COLLATE CI_AS CHECK (length(cuenta_H) <= 15),
    descripcion_H    VARCHAR(60)  COLLATE CI_AS CHECK (length(descripcion_H) <= 60),
    importe_H        MONEY,
    concepto         VARCHAR(100) COLLATE CI_AS CHECK (length(concepto) <= 100)
);
CREATE INDEX IX_AUX_SUBDIARIOS_USUARIO ON AUX_SUBDIARIOS (Usuario);

-- Account states the entry rules read. An empty state does not count.
ALTER TABLE MA_CUENTAS ADD COLUMN DADA_DE_BAJA INT DEFAULT 0;
ALTER TABLE MA_CUENTAS ADD COLUMN BLOQUEO INT DEFAULT 0;
ALTER TABLE MA_CUENTAS ADD COLUMN BIENES BIT DEFAULT 0;
ALTER TABLE MA_CUENTAS ADD COLUMN Ajuste BIT DEFAULT 0;

-- Fixed assets and their events.
CREATE TABLE MA_BIENES (
    CODIGO      INT         NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(60) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 60)
);
CREATE TABLE MA_BIENES_novedades (
    CODIGO  INT NOT NULL,
    ID      INT NOT NULL,
    Detalle VARCHAR(100) COLLATE CI_AS CHECK (length(Detalle) <= 100),
    PRIMARY KEY (CODIGO, ID)
);

-- Trips, as far as the numbering reads them (stock movements come with the voucher picker).
CREATE TABLE MV_VIAJES (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            VARCHAR(4)  NOT NULL COLLATE CI_AS CHECK (length(TC) <= 4),
    IDCOMPROBANTE VARCHAR(13) NOT NULL COLLATE CI_AS CHECK (length(IDCOMPROBANTE) <= 13),
    Fecha         DATETIME
);
CREATE INDEX IX_MV_VIAJES_ID ON MV_VIAJES (TC, IDCOMPROBANTE);
