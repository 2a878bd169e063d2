-- Payment and bookkeeping types, items and settings that must not be stored
-- twice, refused by the server as in 50-unique.sql (SQLSTATE 23505, the
-- index's name as the constraint).

-- Names compare with letter case and surrounding blanks ignored, within a
-- school and within one kind: the payment lists and the bookkeeping lists
-- are kept apart, and the deposit to the treasurer pairs a payment type with
-- a bookkeeping type that may well carry the same name. The shared rows 0
-- and 1 stay out of the rule.
create unique index tmjenispembayaran_jenispembayaran_key
    on tmjenispembayaran (kodesekolah, ispembayaran, lower(btrim(jenispembayaran)))
    where kode > 1;
create unique index tmuraianpembayaran_uraianpembayaran_key
    on tmuraianpembayaran (kodesekolah, ispembayaran, lower(btrim(uraianpembayaran)))
    where kode > 1;

-- One fee per level, major, year, type and item: the dues views add up every
-- payment setting that matches a placement, so a second one would double the
-- fee. A setting without a major is as much a duplicate as one with it.
create unique index tspembayaran_setting_key
    on tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
                     kodejenispembayaran, kodeuraianpembayaran)
    nulls not distinct
    where ispembayaran;
