-- The host program's own script, in a resource named as the checkout's once was (schema_sql) and in
-- the folder its scripts once had (:/schema/sql).
CREATE TABLE ANFITRION_PROPIA (ID INTEGER PRIMARY KEY);
