-- What the program's account (app_user) may do, once every table and view
-- exists: rows only. No TRUNCATE, no REFERENCES or TRIGGER, no DDL.
select format('grant select, insert, update, delete on %I.%I to %I', schemaname, tablename, :'app_user')
  from pg_tables where schemaname = 'public' \gexec
select format('grant select on %I.%I to %I', schemaname, viewname, :'app_user')
  from pg_views where schemaname = 'public' \gexec
select format('grant usage on all sequences in schema public to %I', :'app_user') \gexec
-- Tables and sequences the owner adds later.
select format('alter default privileges in schema public grant select, insert, update, delete on tables to %I',
              :'app_user') \gexec
select format('alter default privileges in schema public grant usage on sequences to %I', :'app_user') \gexec
