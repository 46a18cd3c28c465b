/* quilmark--1.0.sql */

\echo Use "CREATE EXTENSION quilmark" to load this file. \quit

-- Every function is prefixed qm_, so that none takes the place of another extension's
-- (fuzzystrmatch has soundex, difference and daitch_mokotoff) on any search_path.
-- FOLD false codes accented letters as letters of their own. ALPHABET is a national
-- alphabet table as text: its name, the characters to replace and their replacements,
-- a line each.

CREATE FUNCTION qm_soundex(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_soundex(name text, alphabet text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_russell_soundex(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_russell_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_russell_soundex(name text, alphabet text, fold boolean DEFAULT true)
RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_russell_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Every code of the name, for a GIN index and &&.
CREATE FUNCTION qm_daitch_mokotoff(name text, fold boolean DEFAULT true) RETURNS text[]
AS 'MODULE_PATHNAME', 'qm_pg_daitch_mokotoff' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_daitch_mokotoff(name text, alphabet text, fold boolean DEFAULT true)
RETURNS text[]
AS 'MODULE_PATHNAME', 'qm_pg_daitch_mokotoff' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_cologne(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_cologne' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_cologne(name text, alphabet text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_cologne' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The places, 0 to 4, at which the Soundex codes of A and B agree.
CREATE FUNCTION qm_difference(a text, b text, fold boolean DEFAULT true) RETURNS integer
AS 'MODULE_PATHNAME', 'qm_pg_difference' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_difference(a text, b text, alphabet text, fold boolean DEFAULT true)
RETURNS integer
AS 'MODULE_PATHNAME', 'qm_pg_difference' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_russell_difference(a text, b text, fold boolean DEFAULT true) RETURNS integer
AS 'MODULE_PATHNAME', 'qm_pg_russell_difference' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_russell_difference(a text, b text, alphabet text, fold boolean DEFAULT true)
RETURNS integer
AS 'MODULE_PATHNAME', 'qm_pg_russell_difference' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The library's version and the Unicode version its reading of names follows: codes in
-- an index are those of the version that built it.
CREATE FUNCTION qm_version() RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_version' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
