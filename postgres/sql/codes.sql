-- The codes of a table of names, each with the codes it must have: plain names, accented
-- ones, names in several parts, and letters that code page 437 lacks. names.tsv holds
-- only letters that LATIN1 has too, so that the encodings test reads the same file.
CREATE EXTENSION quilmark;

\getenv abs_srcdir PG_ABS_SRCDIR
\set names_file :abs_srcdir '/data/names.tsv'
\set unicode_names_file :abs_srcdir '/data/names_unicode.tsv'
CREATE TABLE names (name text, soundex text, soundex_unfolded text, russell_soundex text,
                    daitch_mokotoff text[], cologne text, refined_soundex text, nysiis text,
                    caverphone text, match_rating text, metaphone text,
                    double_metaphone text[]);
COPY names FROM :'names_file' (ENCODING 'UTF8');
-- Beyond LATIN1: a ligature, fullwidth letters, a digraph, a u with a combining diaeresis
-- and an E with a combining acute, Greek and Cyrillic (no letter a code reads).
COPY names FROM :'unicode_names_file' (ENCODING 'UTF8');
SELECT count(*) FROM names;

-- Every name whose codes are not the ones it must have: none.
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

-- Russell-Soundex without folding: the accented letters are dropped as Soundex drops them.
SELECT qm_russell_soundex('Émile', false), qm_russell_soundex('Åberg', fold => false);
SELECT qm_daitch_mokotoff('Çelik', false), qm_cologne('Émile', false);
SELECT qm_refined_soundex('Émile', false), qm_nysiis('Åberg', false),
       qm_caverphone('Émile', false), qm_match_rating('Çelik', false),
       qm_metaphone('Çelik', false), qm_double_metaphone('Émile', false);

-- A NULL name or fold gives NULL; a NULL table is no table.
SELECT qm_soundex(NULL) IS NULL AS soundex, qm_soundex('Lee', NULL::boolean) IS NULL AS soundex_fold,
       qm_russell_soundex(NULL) IS NULL AS russell, qm_daitch_mokotoff(NULL) IS NULL AS dm,
       qm_cologne(NULL) IS NULL AS cologne, qm_cologne('Lee', NULL::boolean) IS NULL AS cologne_fold;
SELECT qm_refined_soundex(NULL) IS NULL AS refined, qm_nysiis(NULL) IS NULL AS nysiis,
       qm_caverphone(NULL) IS NULL AS caverphone, qm_match_rating(NULL) IS NULL AS mra,
       qm_metaphone(NULL) IS NULL AS metaphone, qm_double_metaphone(NULL) IS NULL AS dm2,
       qm_metaphone('Lee', NULL::boolean) IS NULL AS metaphone_fold,
       qm_double_metaphone('Lee', NULL::text) = '{L,L}' AS dm2_alphabet;

-- An empty name, and names without a letter, have the empty code and no Daitch-Mokotoff
-- code: never NULL, so that they stay in an index and group together.
SELECT quote_literal(n) AS name, quote_literal(qm_soundex(n)) AS soundex,
       quote_literal(qm_russell_soundex(n)) AS russell, qm_daitch_mokotoff(n) AS dm,
       cardinality(qm_daitch_mokotoff(n)) AS dm_count, quote_literal(qm_cologne(n)) AS cologne
  FROM (VALUES (''), (' '), ('1900'), ('--'), ('Γιάννης')) AS v(n);
-- So they have for the other codes: Caverphone is not ten 1s, Double Metaphone no pair.
-- Why is a name whose letters Metaphone all leaves silent.
SELECT quote_literal(n) AS name, quote_literal(qm_refined_soundex(n)) AS refined,
       quote_literal(qm_nysiis(n)) AS nysiis, quote_literal(qm_caverphone(n)) AS caverphone,
       quote_literal(qm_match_rating(n)) AS mra, quote_literal(qm_metaphone(n)) AS metaphone,
       qm_double_metaphone(n) AS dm2
  FROM (VALUES (''), (' '), ('1900'), ('--'), ('Γιάννης'), ('Why')) AS v(n);

-- A 1 MB name: Soundex reads 22 characters from its first letter (after the spaces, here),
-- the other codes all of it.
SELECT qm_soundex('Lee' || repeat('x', 1048576)) AS soundex,
       qm_russell_soundex(repeat(' ', 1048576) || 'Ashcraft') AS russell,
       qm_daitch_mokotoff(repeat('Ab', 524288)) AS dm,
       left(qm_cologne(repeat('Ab', 524288)), 8) AS cologne_start,
       length(qm_cologne(repeat('Ab', 524288))) AS cologne_length;
-- Refined Soundex has no limit either: its long codes are made in memory of their own.
SELECT left(qm_refined_soundex(repeat('Ab', 524288)), 8) AS refined_start,
       length(qm_refined_soundex(repeat('Ab', 524288))) AS refined_length,
       qm_nysiis(repeat('Ab', 524288)) AS nysiis, qm_caverphone(repeat('Ab', 524288)) AS caverphone,
       qm_match_rating(repeat('Ab', 524288)) AS mra,
       qm_metaphone(repeat('Ab', 524288)) AS metaphone,
       qm_double_metaphone(repeat('Ab', 524288)) AS dm2;

-- Long names as a table keeps them: compressed in the row, and out of line uncompressed.
-- Each function reads them as it reads a name in memory: Ashcraft as names.tsv codes it.
CREATE TABLE stored_names (compressed text, out_of_line text);
ALTER TABLE stored_names ALTER COLUMN out_of_line SET STORAGE EXTERNAL;
INSERT INTO stored_names VALUES ('Lee' || repeat('x', 100000), 'Ashcraft' || repeat(' ', 100000));
SELECT pg_column_compression(compressed) IS NOT NULL AS is_compressed,
       pg_column_compression(out_of_line) IS NULL AND
         pg_relation_size((SELECT reltoastrelid FROM pg_class
                            WHERE oid = 'stored_names'::regclass)) > 0 AS is_out_of_line,
       qm_soundex(compressed) AS soundex, qm_russell_soundex(out_of_line) AS russell,
       qm_difference(compressed, out_of_line) AS difference,
       qm_difference(out_of_line, 'Ashcroft') AS difference_ashcroft,
       qm_daitch_mokotoff(out_of_line) AS dm, qm_cologne(out_of_line) AS cologne
  FROM stored_names;
DROP TABLE stored_names;

-- Soundex similarity: the places at which two codes agree. A name without a letter has no
-- code and agrees with nothing, even with another such name (fuzzystrmatch says 4).
SELECT a, b, qm_difference(a, b), qm_russell_difference(a, b),
       qm_difference(a, b, fold => false) AS unfolded
  FROM (VALUES ('Smith', 'Smyth'), ('Smith', 'Schmidt'), ('Ashcraft', 'Ashcroft'),
               ('Ashcraft', 'Asgrift'), ('Émile', 'Emil'), ('Müller', 'Mueller'),
               ('Lee', 'Zimmermann'), ('', ''), ('1900', 'Lee'), ('', 'Lee')) AS v(a, b);
SELECT qm_difference(NULL, 'Lee') IS NULL AS a_null, qm_difference('Lee', NULL) IS NULL AS b_null,
       qm_russell_difference('Lee', 'Lee', NULL::boolean) IS NULL AS fold_null;

-- Match Rating similarity, by the codexes' lengths and the letters they share: Hardin and
-- Martinez too, as the rule has it.
SELECT a, b, qm_match_rating(a) AS a_codex, qm_match_rating(b) AS b_codex,
       qm_match_rating_similar(a, b), qm_match_rating_similar(a, b, fold => false) AS unfolded
  FROM (VALUES ('Byrne', 'Boern'), ('Smith', 'Smyth'), ('Catherine', 'Kathryn'),
               ('Franklin', 'Frankel'), ('Hardin', 'Martinez'), ('Smith', 'Jones'),
               ('Lee', 'Leeson'), ('Émile', 'Emil'), ('', ''), ('1900', 'Lee')) AS v(a, b);
SELECT qm_match_rating_similar(NULL, 'Lee') IS NULL AS a_null,
       qm_match_rating_similar('Lee', NULL) IS NULL AS b_null,
       qm_match_rating_similar('Lee', 'Lee', NULL::boolean) IS NULL AS fold_null;

-- A length for the codes whose peers have one, as fuzzystrmatch's metaphone(name, n): a
-- form of its own, where max_length is required, beside each form 1.0 had; 0 is the
-- code's own length, and a length at least the name's none (NYSIIS without its six).
SELECT qm_metaphone('Christensen', 6) AS metaphone_6,
       qm_metaphone('Christensen', max_length => 0, fold => false) AS metaphone_own,
       qm_metaphone('Christensen', NULL::text, 100) AS metaphone_all,
       qm_double_metaphone('Schwarzenegger', 8) AS double_8,
       qm_nysiis('Christensen', 100) AS nysiis_all, qm_nysiis('Christensen') AS nysiis_own,
       qm_nysiis('Christensen', NULL::integer) IS NULL AS length_null;
SELECT qm_metaphone('Christensen', -1);
-- Beider-Morse: the tokens as an array, under a name type, a rule type, languages named
-- and words apart; a search by a shared token with &&.
SELECT qm_beider_morse('Schwarz') AS generic,
       qm_beider_morse('Schwarz', 'ashkenazi', 'exact', 'german') AS ashkenazi_german,
       qm_beider_morse('Mark Katz', rule_type => 'exact', words_apart => true) AS apart,
       qm_beider_morse('123') AS no_letter;
SELECT name FROM (VALUES ('Szwarc'), ('Smith'), ('Schwartz')) AS v(name)
 WHERE qm_beider_morse(name) && qm_beider_morse('Schwarz');
SELECT qm_beider_morse('Schwarz', 'roman');
SELECT qm_beider_morse('Schwarz', languages => 'german,klingon');

-- The library's version, with the Unicode version it reads names by.
SELECT qm_version() ~ '^\d+\.\d+\.\d+ \(Unicode \d+\.\d+\.\d+\)$' AS version_form;
