-- A long name is coded in pieces with a check for a cancel between them: under a
-- statement timeout every code stops within a fraction of the 8 s or so that coding the
-- whole name would take here, whether it gives one code, several, or compares.
-- The name is made outside the timed statements.
CREATE TABLE long_names AS SELECT repeat('ﬃ', 100000000) AS name;
CREATE FUNCTION cancelled_quickly(query text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE query;
  RETURN 'not cancelled';
EXCEPTION WHEN query_canceled THEN
  RETURN CASE WHEN clock_timestamp() - statement_timestamp() < interval '3 s'
              THEN 'cancelled quickly' ELSE 'cancelled late' END;
END $$;
SET statement_timeout = '300ms';
SELECT cancelled_quickly('SELECT length(qm_refined_soundex(name)) FROM long_names') AS refined_soundex;
SELECT cancelled_quickly('SELECT qm_soundex(name) FROM long_names') AS soundex;
SELECT cancelled_quickly('SELECT qm_daitch_mokotoff(name, NULL::text) FROM long_names') AS daitch_mokotoff;
SELECT cancelled_quickly('SELECT qm_difference(''Smith'', name) FROM long_names') AS difference;
RESET statement_timeout;
-- The same name without a timeout is coded whole.
SELECT length(qm_soundex(name)) AS soundex FROM long_names;
DROP FUNCTION cancelled_quickly(text);
DROP TABLE long_names;

-- A code longer than a text value may be (Cologne codes X as 48) is the limit's own
-- error, which names the name's length.
\set VERBOSITY default
SELECT length(qm_cologne(repeat('X', 540000000)));
\echo :LAST_ERROR_SQLSTATE
