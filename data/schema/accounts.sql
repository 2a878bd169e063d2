-- The two accounts of a school server, run once per server and database by
-- the superuser (creating roles needs it). Variables: app_user (the program's
-- account, the `user` of settings.ini) and app_password (empty: none set).
--
-- zqv_owner owns the schema and never logs in: the numbered files run as it.
-- The program's account reads and writes rows and nothing else (90-grants.sql).
select format('create role %I nologin', 'zqv_owner')
 where not exists (select from pg_roles where rolname = 'zqv_owner') \gexec
select format('create role %I login', :'app_user')
 where not exists (select from pg_roles where rolname = :'app_user') \gexec
select format('alter role %I nosuperuser nocreatedb nocreaterole noreplication nobypassrls',
              :'app_user') \gexec
select format('alter role %I password %L', :'app_user', :'app_password')
 where :'app_password' <> '' \gexec

-- Servers before version 15 let every account create objects in public.
revoke create on schema public from public;
select format('grant usage on schema public to %I', :'app_user') \gexec
-- No temporary tables either: the program makes none. A database's
-- privileges are its own (a copy of a template starts from the defaults).
select format('revoke temporary on database %I from public', current_database()) \gexec
select format('revoke temporary on database %I from %I', current_database(), :'app_user') \gexec
select format('grant connect on database %I to %I', current_database(), :'app_user') \gexec
select format('alter database %I owner to zqv_owner', current_database()) \gexec
-- The owner creates the schema's objects in public.
grant create, usage on schema public to zqv_owner;
