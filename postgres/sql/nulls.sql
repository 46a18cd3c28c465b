-- A NULL table is no table, as in every binding: a LEFT JOIN to a table of alphabets
-- codes the names that have none as plain names. A NULL name, or a NULL fold, still
-- gives NULL.
CREATE TABLE people_alphabets (surname text, alphabet text);
INSERT INTO people_alphabets VALUES ('Müller', 'umlaut-x'), ('Müller', NULL), ('Smith', 'none'), (NULL, 'umlaut-x');
CREATE TABLE national_tables (name text PRIMARY KEY, lines text);
INSERT INTO national_tables VALUES ('umlaut-x', E'Umlaut X\nü\nX');
SELECT r.surname, r.alphabet, qm_soundex(r.surname, a.lines), qm_daitch_mokotoff(r.surname, a.lines),
       qm_difference(r.surname, 'Mueller', a.lines), qm_match_rating_similar(r.surname, 'Miller', a.lines)
  FROM people_alphabets r LEFT JOIN national_tables a ON a.name = r.alphabet ORDER BY r.surname, r.alphabet;
SELECT qm_soundex('Smith', NULL::text, NULL) AS null_fold, qm_difference(NULL, 'Smith', NULL) AS null_name,
       qm_soundex(NULL::text) AS null_name_alone;

-- Every function that takes a table gives with a NULL one what it gives without one.
CREATE FUNCTION without_table_differs() RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE
  f record;
  same boolean;
BEGIN
  FOR f IN SELECT p.proname, 'b' = ANY (p.proargnames) AS pair FROM pg_proc p
             JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid
             JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'quilmark'
            WHERE 'alphabet' = ANY (p.proargnames) ORDER BY 1 LOOP
    IF f.pair THEN
      EXECUTE format('SELECT %I(''Müller'', ''Möller'', NULL::text) IS NOT DISTINCT FROM %I(''Müller'', ''Möller'')',
                     f.proname, f.proname) INTO same;
    ELSE
      EXECUTE format('SELECT %I(''Müller'', NULL::text) IS NOT DISTINCT FROM %I(''Müller'')',
                     f.proname, f.proname) INTO same;
    END IF;
    IF same IS NOT TRUE THEN RETURN NEXT f.proname; END IF;
  END LOOP;
END $$;
SELECT count(*) AS differing FROM without_table_differs();
DROP FUNCTION without_table_differs();
DROP TABLE people_alphabets, national_tables;

-- What each function is: NULL table aside, strict; immutable but for qm_version.
SELECT p.oid::regprocedure AS function, p.provolatile AS volatility, p.proisstrict AS strict,
       p.proparallel AS parallel
  FROM pg_proc p JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid
  JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'quilmark'
 ORDER BY p.oid::regprocedure::text;
