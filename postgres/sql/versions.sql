-- The extension's versions: 1.0 as it shipped, and the update from it, which gives what a
-- new install of the current version gives: the same functions, arguments, defaults,
-- results, volatility, strictness, parallel safety, C functions and comments.
CREATE FUNCTION quilmark_catalog() RETURNS TABLE (function text, arguments text, result text,
    volatility "char", strict boolean, parallel "char", c_function text, comment text)
LANGUAGE sql AS $$
  SELECT p.oid::regprocedure::text, pg_get_function_arguments(p.oid),
         pg_get_function_result(p.oid), p.provolatile, p.proisstrict, p.proparallel, p.prosrc,
         obj_description(p.oid, 'pg_proc')
    FROM pg_proc p JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid
    JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'quilmark'
$$;
SELECT default_version FROM pg_available_extensions WHERE name = 'quilmark';
SELECT version FROM pg_available_extension_versions WHERE name = 'quilmark' ORDER BY 1;
DROP EXTENSION IF EXISTS quilmark CASCADE;
CREATE EXTENSION quilmark;
CREATE TEMP TABLE fresh AS SELECT * FROM quilmark_catalog();
DROP EXTENSION quilmark;

-- 1.0: every function strict and immutable, and it codes as it did.
CREATE EXTENSION quilmark VERSION '1.0';
SELECT extversion FROM pg_extension WHERE extname = 'quilmark';
SELECT count(*) AS functions, bool_and(strict) AS all_strict, string_agg(DISTINCT volatility::text, '') AS volatility
  FROM quilmark_catalog();
SELECT qm_soundex('Ashcraft'), qm_russell_soundex('Ashcraft'), qm_daitch_mokotoff('Johnson'),
       qm_difference('Smith', 'Smyth'), qm_match_rating_similar('Byrne', 'Boern'),
       qm_soundex('Smith', NULL::text) AS strict_null_table,
       qm_nysiis('Macintosh', E'T\n\u00e9\nE\n', fold => false) AS table_by_name;

ALTER EXTENSION quilmark UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'quilmark';
SELECT 'only after the update' AS side, * FROM (SELECT * FROM quilmark_catalog() EXCEPT SELECT * FROM fresh) u
UNION ALL
SELECT 'only in a new install', * FROM (SELECT * FROM fresh EXCEPT SELECT * FROM quilmark_catalog()) n;
SELECT count(*) AS functions FROM quilmark_catalog();
SELECT qm_soundex('Smith', NULL::text) AS null_table, qm_metaphone('Christensen', 6) AS longer;
DROP FUNCTION quilmark_catalog();
