-- Across servers: postgres_fdw sends the qm_ functions to the remote server, which codes
-- the names there, when the foreign server lists the extension; without that it fetches
-- every row and codes here. A second database on this server is the remote.
\set regress_db :DBNAME
CREATE DATABASE quilmark_remote;
\c quilmark_remote
CREATE EXTENSION quilmark;
CREATE TABLE people (id integer, surname text);
INSERT INTO people VALUES (1, 'Smith'), (2, 'Jones'), (3, 'Smyth'), (4, 'Müller'), (5, 'Schmidt');
\c :regress_db
CREATE EXTENSION postgres_fdw;
DO $$
BEGIN
  EXECUTE format('CREATE SERVER remote FOREIGN DATA WRAPPER postgres_fdw
                    OPTIONS (host %L, port %L, dbname %L, extensions %L)',
                 current_setting('unix_socket_directories'), current_setting('port'),
                 'quilmark_remote', 'quilmark');
END $$;
CREATE USER MAPPING FOR CURRENT_USER SERVER remote;
CREATE FOREIGN TABLE remote_people (id integer, surname text)
  SERVER remote OPTIONS (table_name 'people');

EXPLAIN (VERBOSE, COSTS OFF)
SELECT id, qm_soundex(surname) FROM remote_people
 WHERE qm_soundex(surname) = qm_soundex('Smyth') AND qm_difference(surname, 'Smith', NULL::text) = 4;
SELECT id, surname, qm_soundex(surname), qm_daitch_mokotoff(surname) FROM remote_people
 WHERE qm_soundex(surname) = qm_soundex('Smyth') ORDER BY id;

-- Without the extension named, the functions run here.
ALTER SERVER remote OPTIONS (DROP extensions);
EXPLAIN (VERBOSE, COSTS OFF)
SELECT id FROM remote_people WHERE qm_soundex(surname) = qm_soundex('Smyth');
SELECT id FROM remote_people WHERE qm_soundex(surname) = qm_soundex('Smyth') ORDER BY id;

SELECT postgres_fdw_disconnect_all();
SET client_min_messages = warning;
DROP EXTENSION postgres_fdw CASCADE;
RESET client_min_messages;
DROP DATABASE quilmark_remote;
