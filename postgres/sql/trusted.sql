-- A user who is no superuser but may create in the database installs the extension, and
-- the control file names the library version it was built with.
SELECT comment ~ ('quilmark library ' || split_part(qm_version(), ' ', 1) || '\)$')
         AS control_names_library_version
  FROM pg_available_extensions WHERE name = 'quilmark';

-- Dropped with the indexes of the earlier tests.
SET client_min_messages = warning;
DROP EXTENSION quilmark CASCADE;
RESET client_min_messages;
CREATE ROLE regress_quilmark_user;
SELECT current_database() AS regress_db \gset
GRANT CREATE ON DATABASE :"regress_db" TO regress_quilmark_user;
SET ROLE regress_quilmark_user;
SELECT rolsuper FROM pg_roles WHERE rolname = current_user;
CREATE EXTENSION quilmark;
SELECT extname, extowner::regrole, extversion FROM pg_extension WHERE extname = 'quilmark';
SELECT qm_soundex('Émile'), qm_daitch_mokotoff('Johnson');
DROP EXTENSION quilmark;
RESET ROLE;
REVOKE CREATE ON DATABASE :"regress_db" FROM regress_quilmark_user;
DROP ROLE regress_quilmark_user;
