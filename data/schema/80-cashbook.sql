-- A reference number names one entry of its book. The cash books number
-- under a lock on the series and day; these refuse whatever slips past
-- (SQLSTATE 23505, the index's name as the constraint).
create unique index tpembukuan_nota_key on tpembukuan (nota);
create unique index tbukubendahara_nota_key on tbukubendahara (nota);
