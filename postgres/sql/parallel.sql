-- The functions are parallel safe: a plan with workers codes in the workers and gives the
-- rows a serial plan gives.
CREATE FUNCTION workers_launched(query text) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  plan jsonb;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON) ' || query INTO plan;
  RETURN jsonb_path_query_first(plan, 'strict $.**."Workers Launched"')::integer;
END $$;
\set query 'SELECT id, name, qm_soundex(name) AS soundex, qm_russell_soundex(name) AS russell, qm_daitch_mokotoff(name) AS dm, qm_cologne(name) AS cologne, qm_difference(name, ''Ashcraft'') AS difference, qm_soundex(name, E''T\\nA\\nE'') AS with_table FROM people WHERE qm_cologne(name) LIKE ''8%'''
-- The rows summed up by an aggregate that the workers can each run on their share.
\set digest 'SELECT count(*) AS rows, sum(hashtext(r::text)) AS digest FROM (' :query ') AS r'

SET max_parallel_workers_per_gather = 0;
:digest \gset serial_
SET max_parallel_workers_per_gather = 2;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
-- The codes are worked out below the Gather, in the workers.
EXPLAIN (VERBOSE, COSTS OFF) :digest;
SELECT workers_launched(:'digest') > 0 AS workers_launched;
:digest \gset parallel_
SELECT :serial_rows AS rows, :serial_rows = :parallel_rows AS same_count,
       :serial_digest = :parallel_digest AS same_rows;
RESET max_parallel_workers_per_gather;
RESET parallel_setup_cost;
RESET parallel_tuple_cost;
RESET min_parallel_table_scan_size;
