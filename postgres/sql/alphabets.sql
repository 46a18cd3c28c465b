-- National alphabet tables passed as values: the name line, the characters to replace,
-- their replacements. This one reads u-umlaut as X, so Müller has the letters MXLLER.
\set umlaut_x '\'Test\nü\nX\''
SELECT qm_soundex('Müller', E:umlaut_x) AS soundex,
       qm_russell_soundex('Müller', E:umlaut_x) AS russell,
       qm_daitch_mokotoff('Müller', E:umlaut_x) AS dm,
       qm_cologne('Müller', E:umlaut_x) AS cologne,
       qm_difference('Müller', 'Mxller', E:umlaut_x) AS difference,
       qm_russell_difference('Müller', 'Mxller', E:umlaut_x, false) AS russell_difference;
SELECT qm_refined_soundex('Müller', E:umlaut_x) AS refined,
       qm_nysiis('Müller', E:umlaut_x) AS nysiis,
       qm_caverphone('Müller', E:umlaut_x) AS caverphone,
       qm_match_rating('Müller', E:umlaut_x) AS mra,
       qm_match_rating_similar('Müller', 'Mxller', E:umlaut_x) AS mra_similar,
       qm_metaphone('Müller', E:umlaut_x) AS metaphone,
       qm_double_metaphone('Müller', E:umlaut_x) AS dm2;
-- Lines ended by CR LF, and the table's effect with folding off.
SELECT qm_soundex('Müller', E'Test\r\nü\r\nX\r\n', fold => false) AS crlf_unfolded;

-- A table kept in a table, one per row: each row coded through its own.
CREATE TABLE alphabets (id int PRIMARY KEY, lines text);
INSERT INTO alphabets VALUES (1, E'Umlaut X\nü\nX'), (2, E'Umlaut U\nü\nU'),
                             (3, E'Umlaut Z\nüÜ\nZZ');
CREATE TABLE records (name text, alphabet int REFERENCES alphabets);
INSERT INTO records VALUES ('Müller', 1), ('Müller', 2), ('Müller', 1), ('Müller', 3),
                           ('MÜLLER', 3), ('Smith', 2);
SELECT r.name, a.id, qm_soundex(r.name, a.lines), qm_cologne(r.name, a.lines),
       qm_nysiis(r.name, a.lines)
  FROM records r JOIN alphabets a ON a.id = r.alphabet
 ORDER BY r.ctid;

-- Text that is no table: an error naming it, SQLSTATE 22023.
SELECT qm_soundex('Müller', '');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_daitch_mokotoff('Müller', 'one line only');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_cologne('Müller', E'Name\n\n');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_match_rating_similar('Müller', 'Mxller', 'no table');
\echo :LAST_ERROR_SQLSTATE
-- A bad table in any row fails the query.
INSERT INTO alphabets VALUES (4, 'no table');
INSERT INTO records VALUES ('Müller', 4);
SELECT r.name, qm_soundex(r.name, a.lines)
  FROM records r JOIN alphabets a ON a.id = r.alphabet ORDER BY a.id;
\echo :LAST_ERROR_SQLSTATE
-- A NULL table is no table: Müller as a plain name.
SELECT qm_soundex('Müller', NULL::text) AS alphabet_null;
