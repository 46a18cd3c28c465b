/* quilmark--1.0.sql */

\echo Use "CREATE EXTENSION quilmark" to load this file. \quit

-- Every function is prefixed qm_, so that none takes the place of another extension's
-- (fuzzystrmatch has soundex, difference and daitch_mokotoff) on any search_path.
-- FOLD false codes accented letters as letters of their own.

CREATE FUNCTION qm_soundex(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_russell_soundex(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_russell_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_daitch_mokotoff(name text, fold boolean DEFAULT true) RETURNS text[]
AS 'MODULE_PATHNAME', 'qm_pg_daitch_mokotoff' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_cologne(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_cologne' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
