SELECT qm_soundex('Ashcraft'), qm_russell_soundex('Ashcraft'), qm_soundex('Émile'), qm_soundex('Åberg', false), qm_soundex('Åberg', NULL::BOOLEAN)
SELECT qm_daitch_mokotoff('Johnson')::VARCHAR, qm_daitch_mokotoff('Van Dyke')::VARCHAR, qm_daitch_mokotoff('')::VARCHAR, qm_daitch_mokotoff(NULL)::VARCHAR, len(qm_daitch_mokotoff('Schwarzenegger'))
SELECT qm_cologne('Müller-Lüdenscheidt'), qm_refined_soundex('Braz'), qm_nysiis('Macintosh'), qm_caverphone('Thompson'), qm_metaphone('Thompson')
SELECT qm_match_rating('Byrne'), qm_match_rating_similar('Byrne', 'Boern'), qm_match_rating_similar('', ''), qm_double_metaphone('Smith')::VARCHAR, qm_double_metaphone('123')::VARCHAR
SELECT qm_difference('Smith', 'Smyth'), qm_difference('Smith', 'Snyder'), qm_difference('', ''), qm_russell_difference('Ashcraft', 'Ashcroft'), qm_difference(NULL, 'Smith')
SELECT qm_soundex('Müller', 'Umlaut X' || chr(10) || 'ü' || chr(10) || 'X', false), qm_soundex('Smith', NULL::VARCHAR), qm_soundex('Smith', NULL::VARCHAR, NULL::BOOLEAN), qm_caverphone('')
SELECT n, qm_soundex(name), qm_cologne(name), qm_nysiis(name) FROM (VALUES (1, 'Schmidt'), (2, NULL), (3, ''), (4, 'Müller'), (5, '123')) t(n, name) ORDER BY n
SELECT qm_soundex(name, 'Umlaut X' || chr(10) || 'ü' || chr(10) || 'X', fold) FROM (VALUES (1, 'Müller', false), (2, 'Müller', true), (3, 'Müller', NULL)) t(n, name, fold) ORDER BY n
SELECT qm_metaphone('Christensen', 6), qm_metaphone('Christensen', 0), qm_metaphone('Christensen', NULL::VARCHAR, 100, false), qm_double_metaphone('Schwarzenegger', 8)::VARCHAR, qm_nysiis('Christensen', 100), qm_nysiis('Christensen', NULL::INTEGER)
SELECT left(qm_version(), 6)
SELECT qm_beider_morse('Schwarz')::VARCHAR, qm_beider_morse('Schwarz', 'ashkenazi', 'exact')::VARCHAR, qm_beider_morse('Ben David', 'ashkenazi', 'approx', NULL, true)::VARCHAR, qm_beider_morse(NULL, 'ashkenazi')::VARCHAR, qm_beider_morse('Schwarz', 'generic', 'approx', 'german')::VARCHAR
