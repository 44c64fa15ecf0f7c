-- System tables: users, configuration, sessions, tasks and menus, error and audit logs,
-- cash registers and points of sale. A statistics database is built from the same script and
-- uses only TA_CONFIGURACION.

CREATE TABLE TA_USUARIOS (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    NOMBRE        VARCHAR(30)  NOT NULL COLLATE CI_AS CHECK (length(NOMBRE) <= 30),
    -- libsodium crypto_pwhash_str of the lower-cased password (sign-in compares without case)
    Password      VARCHAR(128) COLLATE CI_AS CHECK (length(Password) <= 128),
    Administrador BIT          NOT NULL DEFAULT 0,
    SISTEMA       VARCHAR(10)  NOT NULL DEFAULT 'kv512rz' COLLATE CI_AS CHECK (length(SISTEMA) <= 10),
    Unegocio      VARCHAR(4)   COLLATE CI_AS CHECK (length(Unegocio) <= 4),
    verproforma   BIT          NOT NULL DEFAULT 0,
    CLASEPUSA     VARCHAR(50)  COLLATE CI_AS CHECK (length(CLASEPUSA) <= 50),
    UNIQUE (NOMBRE, SISTEMA)
);

CREATE TABLE TA_CONFIGURACION (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    GRUPO           VARCHAR(30)   NOT NULL DEFAULT 'DATOS' COLLATE CI_AS CHECK (length(GRUPO) <= 30),
    CLAVE           VARCHAR(50)   NOT NULL COLLATE CI_AS CHECK (length(CLAVE) <= 50),
    VALOR           VARCHAR(255)  COLLATE CI_AS CHECK (length(VALOR) <= 255),
    VALORAUX        VARCHAR(1000) COLLATE CI_AS CHECK (length(VALORAUX) <= 1000),
    DESCRIPCION     VARCHAR(255)  COLLATE CI_AS CHECK (length(DESCRIPCION) <= 255),
    PoliticaNegocio BIT           NOT NULL DEFAULT 0,
    UNIQUE (GRUPO, CLAVE)
);
CREATE INDEX IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (CLAVE);

CREATE TABLE CONTROL_ACCESO (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina       VARCHAR(50) COLLATE CI_AS CHECK (length(Maquina) <= 50),
    Usuario       VARCHAR(30) COLLATE CI_AS CHECK (length(Usuario) <= 30),
    Formulario    VARCHAR(50) COLLATE CI_AS CHECK (length(Formulario) <= 50),
    Tarea         VARCHAR(50) COLLATE CI_AS CHECK (length(Tarea) <= 50),
    Ingreso       DATETIME,
    NombreUsuario VARCHAR(30) COLLATE CI_AS CHECK (length(NombreUsuario) <= 30),
    EGRESO        DATETIME
);

CREATE TABLE TA_MENU (
    Clave   VARCHAR(20)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(Clave) <= 20),
    Nombre  VARCHAR(50)  COLLATE CI_AS CHECK (length(Nombre) <= 50),
    Proceso VARCHAR(100) COLLATE CI_AS CHECK (length(Proceso) <= 100)
);

CREATE TABLE TA_TAREAS (
    USUARIO VARCHAR(30) NOT NULL COLLATE CI_AS CHECK (length(USUARIO) <= 30),
    TAREA   VARCHAR(20) NOT NULL COLLATE CI_AS CHECK (length(TAREA) <= 20),
    PRIMARY KEY (USUARIO, TAREA)
);

-- Failed statements of scripts and replication; the statement is kept whole.
CREATE TABLE AUX_ERR (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso     VARCHAR(255) COLLATE CI_AS CHECK (length(Proceso) <= 255),
    fecha       DATETIME,
    Error       INT,
    Descripcion VARCHAR(250) COLLATE CI_AS CHECK (length(Descripcion) <= 250),
    sql         TEXT COLLATE CI_AS,
    PC          VARCHAR(50)  COLLATE CI_AS CHECK (length(PC) <= 50),
    Usuario     VARCHAR(30)  COLLATE CI_AS CHECK (length(Usuario) <= 30)
);

-- Voucher audit rows; the writers name the twelve data columns in this order.
CREATE TABLE V_MV_CPTEACCIONES (
    TC            VARCHAR(4)   COLLATE CI_AS CHECK (length(TC) <= 4),
    IdComprobante VARCHAR(13)  COLLATE CI_AS CHECK (length(IdComprobante) <= 13),
    IdComplemento INT          NOT NULL DEFAULT 0,
    Tipo_accion   VARCHAR(2)   COLLATE CI_AS CHECK (length(Tipo_accion) <= 2),
    FECHAHORA     DATETIME,
    Usuario       VARCHAR(30)  COLLATE CI_AS CHECK (length(Usuario) <= 30),
    PC            VARCHAR(50)  COLLATE CI_AS CHECK (length(PC) <= 50),
    SYSTEMUSER    VARCHAR(255) COLLATE CI_AS CHECK (length(SYSTEMUSER) <= 255),
    Proceso       VARCHAR(255) COLLATE CI_AS CHECK (length(Proceso) <= 255),
    ProcesoLote   VARCHAR(25)  COLLATE CI_AS CHECK (length(ProcesoLote) <= 25),
    Cuenta        VARCHAR(15)  COLLATE CI_AS CHECK (length(Cuenta) <= 15),
    NUMEROASIENTO INT,
    ID            INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX IX_V_MV_CPTEACCIONES_CPTE ON V_MV_CPTEACCIONES (TC, IdComprobante);

CREATE TABLE V_TA_CAJAS (
    IDCAJAS     VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IDCAJAS) <= 4),
    DESCRIPCION VARCHAR(50) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 50)
);

-- Points of sale that receive replicated master data, with their pending flags.
CREATE TABLE V_TA_TPV (
    CODIGO           VARCHAR(4)   NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(CODIGO) <= 4),
    DESCRIPCION      VARCHAR(50)  COLLATE CI_AS CHECK (length(DESCRIPCION) <= 50),
    SERVIDOR         VARCHAR(100) COLLATE CI_AS CHECK (length(SERVIDOR) <= 100),
    BASEDEDATOS      VARCHAR(50)  COLLATE CI_AS CHECK (length(BASEDEDATOS) <= 50),
    CONECTADO        BIT NOT NULL DEFAULT 0,
    ULTIMA_DETECCION DATETIME,
    PEND_CLIENTES    BIT NOT NULL DEFAULT 0,
    PEND_PROVEEDORES BIT NOT NULL DEFAULT 0,
    PEND_TABLAS      BIT NOT NULL DEFAULT 0,
    PEND_ARTICULOS   BIT NOT NULL DEFAULT 0,
    PEND_PRECIOS     BIT NOT NULL DEFAULT 0,
    -- The point of sale's own database, which the master-data replication writes to.
    SERVER              VARCHAR(100) COLLATE CI_AS CHECK (length(SERVER) <= 100),
    DBNAME              VARCHAR(50)  COLLATE CI_AS CHECK (length(DBNAME) <= 50),
    USUARIO             VARCHAR(50)  COLLATE CI_AS CHECK (length(USUARIO) <= 50),
    PASSWORD            VARCHAR(100) COLLATE CI_AS CHECK (length(PASSWORD) <= 100),
    INTERNET            BIT NOT NULL DEFAULT 0,
    BAJA                BIT NOT NULL DEFAULT 0,
    OL_EXCEPTOARTICULOS BIT,
    OL_EXCEPTOPRECIOS   BIT,
    OL_EXCEPTOCUENTAS   BIT,
    OL_EXCEPTOTABLAS    BIT
);

-- Per-user values that windows keep between sessions (the paged grid's column choice among them).
CREATE TABLE TA_CONFIG_FORM (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    FORMULARIO VARCHAR(100)  COLLATE CI_AS CHECK (length(FORMULARIO) <= 100),
    USUARIO    VARCHAR(50)   COLLATE CI_AS CHECK (length(USUARIO) <= 50),
    TIPOOBJETO VARCHAR(50)   COLLATE CI_AS CHECK (length(TIPOOBJETO) <= 50),
    NOMBRE     VARCHAR(50)   COLLATE CI_AS CHECK (length(NOMBRE) <= 50),
    PROPIEDAD  VARCHAR(50)   COLLATE CI_AS CHECK (length(PROPIEDAD) <= 50),
    DATAFIELD  VARCHAR(50)   COLLATE CI_AS CHECK (length(DATAFIELD) <= 50),
    VALOR      VARCHAR(4000) COLLATE CI_AS CHECK (length(VALOR) <= 4000)
);
CREATE INDEX IX_TA_CONFIG_FORM_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE);
