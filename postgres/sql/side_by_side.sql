-- quilmark beside fuzzystrmatch in one database: whichever schema comes first on the
-- search_path, each function name runs its own extension's code.
CREATE SCHEMA fuzzy;
CREATE SCHEMA quilmark;
CREATE EXTENSION fuzzystrmatch SCHEMA fuzzy;
ALTER EXTENSION quilmark SET SCHEMA quilmark;

-- No function of one has the name of a function of the other, nor of those that later
-- fuzzystrmatch releases add.
SELECT p.proname
  FROM pg_proc p JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid
  JOIN pg_extension e ON e.oid = d.refobjid AND d.deptype = 'e'
 WHERE e.extname = 'quilmark'
   AND (p.proname IN (SELECT p2.proname
                        FROM pg_proc p2 JOIN pg_depend d2 ON d2.classid = 'pg_proc'::regclass
                                                          AND d2.objid = p2.oid
                        JOIN pg_extension e2 ON e2.oid = d2.refobjid AND d2.deptype = 'e'
                       WHERE e2.extname = 'fuzzystrmatch')
        OR p.proname IN ('soundex', 'difference', 'text_soundex', 'levenshtein',
                         'levenshtein_less_equal', 'metaphone', 'dmetaphone', 'dmetaphone_alt',
                         'daitch_mokotoff'));

SET search_path = fuzzy, quilmark;
SELECT soundex('Émile') AS fuzzy, qm_soundex('Émile') AS quilmark,
       difference('Émile', 'Emil') AS fuzzy_difference,
       qm_difference('Émile', 'Emil') AS quilmark_difference;
SET search_path = quilmark, fuzzy;
SELECT soundex('Šotra') AS fuzzy, qm_soundex('Šotra') AS quilmark,
       soundex('ﬁsher') AS fuzzy_ligature, qm_soundex('ﬁsher') AS quilmark_ligature;
SET search_path = public;
SELECT fuzzy.soundex('Émile') AS fuzzy, quilmark.qm_soundex('Émile') AS quilmark;
RESET search_path;

-- Metaphone and Double Metaphone beside fuzzystrmatch's, on either search_path: its
-- metaphone takes the longest code as an argument, ours is four characters; its
-- dmetaphone and dmetaphone_alt give one code each, ours both in an array.
SET search_path = fuzzy, quilmark;
SELECT metaphone('Thompson', 4) AS fuzzy, qm_metaphone('Thompson') AS quilmark,
       dmetaphone('Smith') AS fuzzy_primary, dmetaphone_alt('Smith') AS fuzzy_alternate,
       qm_double_metaphone('Smith') AS quilmark_double;
SET search_path = quilmark, fuzzy;
SELECT metaphone('Šotra', 4) AS fuzzy, qm_metaphone('Šotra') AS quilmark,
       dmetaphone('Ｓｍｉｔｈ') AS fuzzy_primary, qm_double_metaphone('Ｓｍｉｔｈ') AS quilmark_double;
RESET search_path;

-- On plain A-Z names both Soundex codes are the same (fuzzystrmatch codes H and W as the
-- vowels are coded, as qm_soundex does, not as qm_russell_soundex), and so is the
-- similarity: over every census surname, and each with the surname after it.
\getenv abs_srcdir PG_ABS_SRCDIR
\set census_file :abs_srcdir '/data/surnames-1990-census.txt'
CREATE TEMP TABLE census (id serial, name text);
COPY census (name) FROM :'census_file';
SELECT count(*) AS names,
       count(*) FILTER (WHERE fuzzy.soundex(name) <> quilmark.qm_soundex(name)) AS soundex_differs,
       count(*) FILTER (WHERE fuzzy.soundex(name) <> quilmark.qm_russell_soundex(name))
         AS russell_differs
  FROM census;
SELECT count(*) AS pairs,
       count(*) FILTER (WHERE fuzzy.difference(a.name, b.name)
                              <> quilmark.qm_difference(a.name, b.name)) AS difference_differs
  FROM census a JOIN census b ON b.id = a.id + 1;

-- The two Metaphones read some rules each their own way: how many census surnames they
-- code alike. Where they differ ours reads them as jellyfish and abydos do: H at the
-- start is coded (Hyde HT; fuzzystrmatch: T), GH is silent (fuzzystrmatch: F after most
-- letters, Wright RFT), and B after M is silent only at the end. Double Metaphone codes
-- every census surname as fuzzystrmatch does: the query after the examples finds none.
SELECT count(*) AS names,
       count(*) FILTER (WHERE fuzzy.metaphone(name, 4) = quilmark.qm_metaphone(name))
         AS metaphone_same,
       count(*) FILTER (WHERE ARRAY[fuzzy.dmetaphone(name), fuzzy.dmetaphone_alt(name)]
                              = quilmark.qm_double_metaphone(name)) AS double_metaphone_same
  FROM census;
SELECT name, fuzzy.metaphone(name, 4) AS fuzzy, quilmark.qm_metaphone(name) AS quilmark
  FROM (VALUES ('Hyde'), ('Wright'), ('Lambert'), ('Camb')) AS v(name);
SELECT name, fuzzy.dmetaphone(name) AS fuzzy_primary,
       fuzzy.dmetaphone_alt(name) AS fuzzy_alternate,
       quilmark.qm_double_metaphone(name) AS quilmark
  FROM census
 WHERE ARRAY[fuzzy.dmetaphone(name), fuzzy.dmetaphone_alt(name)]
       IS DISTINCT FROM quilmark.qm_double_metaphone(name)
 ORDER BY name;

DROP EXTENSION fuzzystrmatch;
ALTER EXTENSION quilmark SET SCHEMA public;
DROP SCHEMA fuzzy;
DROP SCHEMA quilmark;
