-- The special application looks an origin or a destination up by its identity alone (branch,
-- number, letter; no type, no account): these keep that lookup off a scan of every application.
CREATE INDEX IX_MV_APLICACION_IDENTIDAD_ORIGEN ON MV_APLICACION (SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN);
CREATE INDEX IX_MV_APLICACION_IDENTIDAD_DESTINO ON MV_APLICACION (SUCURSAL, NUMERO, LETRA);
