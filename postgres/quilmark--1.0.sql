/* quilmark--1.0.sql */

\echo Use "CREATE EXTENSION quilmark" to load this file. \quit

-- Every function is prefixed qm_, so that none takes the place of another extension's
-- (fuzzystrmatch has soundex, difference, daitch_mokotoff, metaphone and dmetaphone) on
-- any search_path.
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

-- Refined Soundex, of any length (Braz B1905); NYSIIS, at most six letters;
-- Caverphone 2 ten characters, padded with 1s.
CREATE FUNCTION qm_refined_soundex(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_refined_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_refined_soundex(name text, alphabet text, fold boolean DEFAULT true)
RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_refined_soundex' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_nysiis(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_nysiis' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_nysiis(name text, alphabet text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_nysiis' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION qm_caverphone(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_caverphone' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_caverphone(name text, alphabet text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_caverphone' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The Match Rating Approach's codex, and whether A and B sound alike by its own rule.
CREATE FUNCTION qm_match_rating(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_match_rating' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_match_rating(name text, alphabet text, fold boolean DEFAULT true)
RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_match_rating' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_match_rating_similar(a text, b text, fold boolean DEFAULT true) RETURNS boolean
AS 'MODULE_PATHNAME', 'qm_pg_match_rating_similar' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_match_rating_similar(a text, b text, alphabet text, fold boolean DEFAULT true)
RETURNS boolean
AS 'MODULE_PATHNAME', 'qm_pg_match_rating_similar' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Metaphone at most four characters; Double Metaphone its primary and alternate codes,
-- always two (the same code twice when there is no other), for a GIN index and &&.
CREATE FUNCTION qm_metaphone(name text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_metaphone' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_metaphone(name text, alphabet text, fold boolean DEFAULT true) RETURNS text
AS 'MODULE_PATHNAME', 'qm_pg_metaphone' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_double_metaphone(name text, fold boolean DEFAULT true) RETURNS text[]
AS 'MODULE_PATHNAME', 'qm_pg_double_metaphone' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION qm_double_metaphone(name text, alphabet text, fold boolean DEFAULT true)
RETURNS text[]
AS 'MODULE_PATHNAME', 'qm_pg_double_metaphone' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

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
