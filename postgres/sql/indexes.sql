-- Searching by sound through indexes: an expression index on the Soundex code, and a GIN
-- index on the Daitch-Mokotoff codes that && searches.
\getenv abs_srcdir PG_ABS_SRCDIR
\set census_file :abs_srcdir '/data/surnames-1990-census.txt'
CREATE TABLE people (id serial PRIMARY KEY, name text NOT NULL);
COPY people (name) FROM :'census_file';
INSERT INTO people (name) VALUES ('Ashcroft'), ('Zhonson'), ('Émile'), ('Müller');
CREATE INDEX people_soundex ON people (qm_soundex(name));
CREATE INDEX people_daitch_mokotoff ON people USING gin (qm_daitch_mokotoff(name));
ANALYZE people;

EXPLAIN (COSTS OFF)
SELECT name FROM people WHERE qm_soundex(name) = qm_soundex('Ashcraft');
SELECT name FROM people WHERE qm_soundex(name) = qm_soundex('Ashcraft') ORDER BY name;
-- The same rows as a scan that codes every name.
SET enable_indexscan = off;
SET enable_bitmapscan = off;
EXPLAIN (COSTS OFF)
SELECT count(*) FROM people WHERE qm_soundex(name) = qm_soundex('Emil');
SELECT count(*) FROM people WHERE qm_soundex(name) = qm_soundex('Emil');
RESET enable_indexscan;
RESET enable_bitmapscan;
SELECT count(*) FROM people WHERE qm_soundex(name) = qm_soundex('Emil');

-- Zhonson has one code, 464600: Johnson's second. The GIN index finds Johnson by it.
SELECT qm_daitch_mokotoff('Zhonson') AS zhonson, qm_daitch_mokotoff('Johnson') AS johnson;
EXPLAIN (COSTS OFF)
SELECT name FROM people WHERE qm_daitch_mokotoff(name) && qm_daitch_mokotoff('Zhonson');
SELECT name, qm_daitch_mokotoff(name) FROM people
 WHERE qm_daitch_mokotoff(name) && qm_daitch_mokotoff('Zhonson') AND name LIKE '%nson'
 ORDER BY name LIMIT 8;
SELECT count(*) FROM people WHERE qm_daitch_mokotoff(name) && ARRAY['464600'] AND name = 'Johnson';

-- The arrays read as those the server builds: the same elements, empty codes (a Double
-- Metaphone alternate) and no code among them.
SELECT count(*) AS arrays,
       count(*) FILTER (WHERE codes IS DISTINCT FROM rebuilt OR codes::text <> rebuilt::text)
         AS read_otherwise
  FROM (SELECT codes, string_to_array(array_to_string(codes, '|'), '|') AS rebuilt
          FROM (SELECT qm_daitch_mokotoff(name) FROM people
                UNION ALL SELECT qm_double_metaphone(name) FROM people
                UNION ALL SELECT qm_double_metaphone(name, 40) FROM people
                UNION ALL SELECT qm_daitch_mokotoff(n) FROM (VALUES (''), ('1900'), ('Wh')) AS v(n)
                UNION ALL SELECT qm_double_metaphone(n) FROM (VALUES (''), ('1900'), ('Wh')) AS v(n))
               AS c(codes)) AS r;
