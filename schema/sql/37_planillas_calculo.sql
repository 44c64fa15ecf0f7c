-- Calculation-sheet runs: one control row per accounting entry a run posted, and the run's
-- asset-calculation rows. Written by the calculation sheet outside this program; listed, marked
-- cancelled and cleared here.
CREATE TABLE CONTROL_MV_CALCULO (
    ROWID_          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID              INT         NOT NULL,
    PERIODO         INT,
    FECHA           DATETIME,
    RESPONSABLE     VARCHAR(50) COLLATE CI_AS CHECK (length(RESPONSABLE) <= 50),
    CUENTA          VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    Mes_Operativo   SMALLINT,
    [numero asiento] INT,
    ANULADO         BIT         NOT NULL DEFAULT 0
);
CREATE INDEX IX_CONTROL_MV_CALCULO_ID ON CONTROL_MV_CALCULO (ID);
CREATE INDEX IX_CONTROL_MV_CALCULO_PERIODO ON CONTROL_MV_CALCULO (PERIODO, ID);

CREATE TABLE MV_CALCULO_BIENES (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    IDCONTROL INT NOT NULL,
    CODIGO    INT,
    Importe   MONEY
);
CREATE INDEX IX_MV_CALCULO_BIENES_CONTROL ON MV_CALCULO_BIENES (IDCONTROL);

-- The lines of one entry by period, month and number whatever their register: the reversal of a run
-- reads each entry it names this way, and the numbering key's index (register before number) would
-- make every such read walk the whole month.
CREATE INDEX IX_MV_ASIENTOS_ASIENTO ON MV_ASIENTOS (Periodo, MES_OPERATIVO, [NUMERO ASIENTO], Secuencia);
