-- Names are read in the database's encoding: the same codes in a LATIN1 database as in
-- UTF8, and in SQL_ASCII the bytes read as UTF-8, with invalid UTF-8 an error.
\set regress_db :DBNAME
\getenv abs_srcdir PG_ABS_SRCDIR
\set names_file :abs_srcdir '/data/names.tsv'
CREATE DATABASE quilmark_latin1 TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C';
CREATE DATABASE quilmark_sql_ascii TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C';

\c quilmark_latin1
SET client_encoding = 'UTF8';
CREATE EXTENSION quilmark;
CREATE TABLE names (name text, soundex text, soundex_unfolded text, russell_soundex text,
                    daitch_mokotoff text[], cologne text, refined_soundex text, nysiis text,
                    caverphone text, match_rating text, metaphone text,
                    double_metaphone text[]);
COPY names FROM :'names_file' (ENCODING 'UTF8');
-- The names really are LATIN1 here: É is one byte.
SELECT octet_length('Émile'), qm_soundex('Émile'), qm_daitch_mokotoff('Émile'), qm_cologne('Émile');
SELECT qm_nysiis('Émile'), qm_double_metaphone('Émile'), qm_match_rating_similar('Émile', 'Emil');
-- A table's text is converted too: u-umlaut read as X.
SELECT qm_soundex('Müller', E'Test\nü\nX'), qm_cologne('Müller', E'Test\nü\nX');
SELECT count(*) FROM names;
SELECT name, qm_soundex(name), qm_soundex(name, fold => false) AS unfolded,
       qm_russell_soundex(name), qm_daitch_mokotoff(name), qm_cologne(name)
  FROM names
 WHERE (qm_soundex(name), qm_soundex(name, false), qm_russell_soundex(name),
        qm_daitch_mokotoff(name), qm_cologne(name))
       IS DISTINCT FROM (soundex, soundex_unfolded, russell_soundex, daitch_mokotoff, cologne);
SELECT name, qm_refined_soundex(name), qm_nysiis(name), qm_caverphone(name),
       qm_match_rating(name), qm_metaphone(name), qm_double_metaphone(name)
  FROM names
 WHERE (qm_refined_soundex(name), qm_nysiis(name), qm_caverphone(name), qm_match_rating(name),
        qm_metaphone(name), qm_double_metaphone(name))
       IS DISTINCT FROM (refined_soundex, nysiis, caverphone, match_rating, metaphone,
                         double_metaphone);

\c quilmark_sql_ascii
SET client_encoding = 'SQL_ASCII';
CREATE EXTENSION quilmark;
-- UTF-8 bytes are read as UTF-8.
SELECT octet_length('Émile'), qm_soundex('Émile'), qm_russell_soundex(E'\xc5\xa0otra'),
       qm_daitch_mokotoff(E'\xef\xac\x81sher'), qm_cologne('Müller'),
       qm_soundex('Müller', E'Test\nü\nX') AS with_table;
-- Bytes that are not UTF-8: a LATIN1 u-umlaut, a sequence cut short, an overlong slash,
-- a surrogate, each the server's own error, SQLSTATE 22021.
SELECT qm_soundex(E'M\xfcller');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_russell_soundex(E'Mu\xc3');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_daitch_mokotoff(E'\xc0\xafmith');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_cologne(E'\xed\xa0\x80mith');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_difference('Smith', E'Sm\xffth');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_soundex('Smith', E'Test\n\xfc\nX');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_double_metaphone(E'M\xfcller');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_match_rating_similar(E'Sm\xffth', 'Smith');
\echo :LAST_ERROR_SQLSTATE
SELECT qm_match_rating_similar('Smith', E'Sm\xffth');
\echo :LAST_ERROR_SQLSTATE
-- A bad name fails the query that reads it, not one that reads only good names.
CREATE TABLE mixed (id int, name text);
INSERT INTO mixed VALUES (1, 'Lee'), (2, E'L\xe9e');
SELECT id, qm_soundex(name) FROM mixed WHERE id = 1;
SELECT id, qm_soundex(name) FROM mixed ORDER BY id;
\echo :LAST_ERROR_SQLSTATE

\c :regress_db
DROP DATABASE quilmark_latin1;
DROP DATABASE quilmark_sql_ascii;
