-- Accounts and the small master tables the lookups list. Customers, suppliers and staff share
-- MA_CUENTAS and are told apart by the account-code prefixes kept in TA_CONFIGURACION.

CREATE TABLE MA_CUENTAS (
    CODIGO         VARCHAR(15) NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(CODIGO) <= 15),
    DESCRIPCION    VARCHAR(60) NOT NULL COLLATE CI_AS CHECK (length(DESCRIPCION) <= 60),
    CodigoOpcional VARCHAR(15) COLLATE CI_AS CHECK (length(CodigoOpcional) <= 15),
    Titulo         BIT NOT NULL DEFAULT 0,
    MedioDePago    VARCHAR(2) COLLATE CI_AS CHECK (length(MedioDePago) <= 2),
    TipoVista      VARCHAR(10) COLLATE CI_AS CHECK (length(TipoVista) <= 10)
);
CREATE INDEX IX_MA_CUENTAS_OPCIONAL ON MA_CUENTAS (CodigoOpcional);

CREATE TABLE MA_CUENTASADIC (
    CODIGO       VARCHAR(15)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(CODIGO) <= 15),
    RAZON_SOCIAL VARCHAR(60)  COLLATE CI_AS CHECK (length(RAZON_SOCIAL) <= 60),
    CONTACTO     VARCHAR(50)  COLLATE CI_AS CHECK (length(CONTACTO) <= 50),
    ZONA         VARCHAR(4)   COLLATE CI_AS CHECK (length(ZONA) <= 4),
    CALLE        VARCHAR(60)  COLLATE CI_AS CHECK (length(CALLE) <= 60),
    LOCALIDAD    VARCHAR(40)  COLLATE CI_AS CHECK (length(LOCALIDAD) <= 40),
    CUIT         VARCHAR(13)  COLLATE CI_AS CHECK (length(CUIT) <= 13),
    TELEFONO     VARCHAR(30)  COLLATE CI_AS CHECK (length(TELEFONO) <= 30),
    EMAIL        VARCHAR(100) COLLATE CI_AS CHECK (length(EMAIL) <= 100)
);

CREATE TABLE MA_CONTACTOS (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    CUENTA            VARCHAR(15) COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    Nombre_y_Apellido VARCHAR(60) COLLATE CI_AS CHECK (length(Nombre_y_Apellido) <= 60),
    Domicilio         VARCHAR(60) COLLATE CI_AS CHECK (length(Domicilio) <= 60),
    Localidad         VARCHAR(40) COLLATE CI_AS CHECK (length(Localidad) <= 40),
    Telefono          VARCHAR(30) COLLATE CI_AS CHECK (length(Telefono) <= 30)
);
CREATE INDEX IX_MA_CONTACTOS_CUENTA ON MA_CONTACTOS (CUENTA);

-- Customers and suppliers as the lookups list them: accounts under the configured prefix.
CREATE VIEW VT_CLIENTES AS
SELECT c.CODIGO, ifnull(a.RAZON_SOCIAL, c.DESCRIPCION) AS RAZON_SOCIAL, a.CONTACTO, a.CALLE, a.LOCALIDAD,
       a.CUIT, a.TELEFONO
FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
WHERE c.Titulo = 0
  AND substr(c.CODIGO, 1, length(trim((SELECT VALOR FROM TA_CONFIGURACION
                                         WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloClientes'))))
      = trim((SELECT VALOR FROM TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloClientes'));

CREATE VIEW VT_PROVEEDORES AS
SELECT c.CODIGO, ifnull(a.RAZON_SOCIAL, c.DESCRIPCION) AS RAZON_SOCIAL, a.CONTACTO, a.CALLE, a.LOCALIDAD,
       a.CUIT, a.TELEFONO
FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
WHERE c.Titulo = 0
  AND substr(c.CODIGO, 1, length(trim((SELECT VALOR FROM TA_CONFIGURACION
                                         WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloProveedores'))))
      = trim((SELECT VALOR FROM TA_CONFIGURACION WHERE GRUPO = 'DATOS' AND CLAVE = 'TituloProveedores'));

-- Business units; codes are kept right-aligned in four characters ("   1").
CREATE TABLE V_TA_UnidadNegocio (
    codigo       VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(codigo) <= 4),
    Descripcion  VARCHAR(50) COLLATE CI_AS CHECK (length(Descripcion) <= 50),
    razon_social VARCHAR(60) COLLATE CI_AS CHECK (length(razon_social) <= 60),
    Cuit         VARCHAR(13) COLLATE CI_AS CHECK (length(Cuit) <= 13),
    PDV          VARCHAR(4)  COLLATE CI_AS CHECK (length(PDV) <= 4)
);

CREATE TABLE V_TA_DEPOSITO (
    IdDeposito  VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IdDeposito) <= 4),
    Descripcion VARCHAR(50) COLLATE CI_AS CHECK (length(Descripcion) <= 50)
);

CREATE TABLE V_TA_FAMILIAS (
    IdFamilia   VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IdFamilia) <= 4),
    Descripcion VARCHAR(50) COLLATE CI_AS CHECK (length(Descripcion) <= 50)
);

CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IDVENDEDOR) <= 4),
    NOMBRE     VARCHAR(50) COLLATE CI_AS CHECK (length(NOMBRE) <= 50)
);

CREATE TABLE V_TA_TECNICOS (
    IDTECNICO VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IDTECNICO) <= 4),
    NOMBRE    VARCHAR(50) COLLATE CI_AS CHECK (length(NOMBRE) <= 50)
);

CREATE TABLE V_TA_Tareas (
    IdTarea     VARCHAR(4)  NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IdTarea) <= 4),
    Descripcion VARCHAR(50) COLLATE CI_AS CHECK (length(Descripcion) <= 50)
);

CREATE TABLE V_MA_MANTENIMIENTOS (
    CODIGO      VARCHAR(15) NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(CODIGO) <= 15),
    DESCRIPCION VARCHAR(60) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 60)
);

CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO  VARCHAR(25) NOT NULL PRIMARY KEY COLLATE CI_AS CHECK (length(IDARTICULO) <= 25),
    DESCRIPCION VARCHAR(60) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 60),
    IdFamilia   VARCHAR(4)  COLLATE CI_AS CHECK (length(IdFamilia) <= 4),
    Precio      MONEY
);

-- Journal accounts and their cost-centre split (restricted per user through SS_ views).
CREATE TABLE AC_CUENTASDIARIO (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    CUENTA      VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    DESCRIPCION VARCHAR(60) COLLATE CI_AS CHECK (length(DESCRIPCION) <= 60)
);

CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    CUENTA     VARCHAR(15) NOT NULL COLLATE CI_AS CHECK (length(CUENTA) <= 15),
    CCOSTO     VARCHAR(4)  COLLATE CI_AS CHECK (length(CCOSTO) <= 4),
    PORCENTAJE FLOAT
);
