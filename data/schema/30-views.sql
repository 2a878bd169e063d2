-- Views the program reads; it never writes through them.
--
-- Shared rules:
-- - Names are looked up with left joins and sums are coalesced to 0, so a
--   missing name or an empty history never drops a row.
-- - Money is summed as numeric and returned rounded to 2 decimals.
-- - Per-placement figures are computed in lateral subqueries keyed by the
--   placement, so a filter on school, year, class or placement reaches the
--   base tables' indexes instead of aggregating every school first.
-- - Every posted receipt line counts as paid, settled or not: the entry
--   dialogs must see the earlier lines of a receipt still being filled.
--   Only the views of money received (the cash book, the amount to deposit)
--   wait for the receipt to be settled (isprint).

create view qrsekolah as
select s.kode, s.kodeyayasan, s.nis, s.sekolah, s.alamat, s.telp, s.email,
       s.website, s.nip, s.kepsekolah, s.kota, s.issidikjari, s.bendahara,
       s.logo, s.idproduct, s.sesion,
       y.yayasan
from tmsekolah s
left join tmyayasan y on y.kode = s.kodeyayasan;
comment on view qrsekolah is
    'School with its foundation''s name, for the letterhead.';

create view qrskelas as
select k.kode, k.kodesekolah, k.kodekelas, k.kodejurusan, k.koderuang,
       concat_ws(' ', nullif(btrim(l.kelas), ''),
                      nullif(btrim(j.jurusan), ''),
                      nullif(btrim(r.ruang), ''))::text as skelas
from tskelas k
left join tmkelas l on l.kode = k.kodekelas
left join tmjurusan j on j.kode = k.kodejurusan
left join tmruang r on r.kode = k.koderuang;
comment on view qrskelas is
    'skelas is the names of level, major and room, each trimmed, joined by '
    'single spaces ("X IPA 1"); a missing or blank name is left out. The '
    'student import matches spreadsheet class names against exactly this '
    'text.';

create view qrkelas as
select kode, kodesekolah, kodekelas, kodejurusan, koderuang, skelas
from qrskelas;
comment on view qrkelas is
    'Same rows and columns as qrskelas, under the name other windows use.';

create view qrvsiswa as
select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodesiswa,
       s.barcode, s.noinduk, s.nisn, s.nama, s.tmp_lhr, s.tgl_lhr, s.alamat,
       s.wali, s.nohp_wali, s.photo,
       k.kodekelas, k.kodejurusan, k.skelas, p.kodeskelas,
       p.isaktif, p.ispilih, p.ispost, p.isalumni,
       s.foto, s.kodejeniskel, g.jeniskel
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
left join tmjeniskel g on g.kode = s.kodejeniskel;
comment on view qrvsiswa is
    'One row per placement with its student, class and gender.';

create view qrsiswa as
select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodesiswa,
       s.noinduk, s.nisn, s.nama, s.alamat, s.nohp_wali, k.skelas,
       p.kodeskelas, s.iswa
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas;
comment on view qrsiswa is
    'One row per placement with fewer student columns; kodeskelas and iswa '
    'are added for the bill window''s filters.';

create view qruraianlook as
select s.kodesekolah, s.kodethnpelajaran, s.kodejenispembayaran,
       s.kodeuraianpembayaran, u.uraianpembayaran
from tspembayaran s
left join tmuraianpembayaran u on u.kode = s.kodeuraianpembayaran
where s.kodeuraianpembayaran is not null
group by s.kodesekolah, s.kodethnpelajaran, s.kodejenispembayaran,
         s.kodeuraianpembayaran, u.kode;
comment on view qruraianlook is
    'The items that the settings give a type in a year: one row per school, '
    'year, type and item, however many settings name the item (payment and '
    'bookkeeping settings alike).';

create view qrvpembayaran as
select h.tgl, h.nota, d.ket1,
       round(coalesce(d.debet, 0)::numeric, 2)::double precision as debet,
       h.kode, m.melalui
from tdtransaksi d
join tmtransaksi h on h.kode = d.kodemtransaksi
left join tmelalui m on m.kode = h.kodemelalui
order by d.kode;
comment on view qrvpembayaran is
    'The lines of a receipt in the order they were posted; kode is the '
    'receipt header''s key.';

create view qrtotaltransaksi as
select h.nota,
       round(coalesce(t.total, 0), 2)::double precision as total
from tmtransaksi h
cross join lateral (
    select sum(d.debet::numeric) as total
    from tdtransaksi d
    where d.kodemtransaksi = h.kode
) t;
comment on view qrtotaltransaksi is
    'One row per receipt header; a header without lines totals 0.';

-- The payment report of one school and month looks the student up once per
-- receipt's placement and the class once per class of those placements
-- (each lookup is a limited subquery, so the planner keeps it a lookup),
-- instead of joining every class of the server, which it hashes whole.
create view qrlaporanpembayaran as
select d.kode, h.kodesekolah, h.kodethnpelajaran, h.tgl, h.ke, h.nota,
       h.kodeperiode, p.noinduk, p.nama, k.skelas, p.kodeskelas,
       d.kodejenispembayaran, d.kodebulan, d.ket1, d.ket3,
       h.kodemelalui, h.norefbank, h.kodeuser, u.nama as namauser,
       d.idtransaksi, d.angsuranke, m.melalui,
       null::bytea as img,
       round(coalesce(d.debet, 0)::numeric, 2)::double precision as debet
from tdtransaksi d
join tmtransaksi h on h.kode = d.kodemtransaksi
left join lateral (
    select p.kodeskelas, s.noinduk, s.nama
    from tperiode p
    left join tsiswa s on s.kode = p.kodesiswa
    where p.kode = h.kodeperiode
    limit 1
) p on true
left join lateral (
    select k.skelas from qrskelas k where k.kode = p.kodeskelas limit 1
) k on true
left join tuser u on u.kode = h.kodeuser
left join tmelalui m on m.kode = h.kodemelalui
order by h.tgl, d.kode;
comment on view qrlaporanpembayaran is
    'One row per receipt line, settled or not; kode is the line''s key. No '
    'picture of a transfer is stored, so img is always null. Rows come by '
    'date, then in the order they were posted.';

create view qrlaporanpembayaranperitem as
select d.kodejenispembayaran, d.ket1,
       round(coalesce(d.debet, 0)::numeric, 2)::double precision as debet,
       h.tgl, d.kode, h.kodeperiode, d.kodeuraianpembayaran
from tdtransaksi d
join tmtransaksi h on h.kode = d.kodemtransaksi
join tmjenispembayaran j on j.kode = d.kodejenispembayaran
where j.isperitem or j.issukarela
order by h.tgl, d.kode;
comment on view qrlaporanpembayaranperitem is
    'Receipt lines of per-item and voluntary types, settled or not, by date '
    'and posting order.';

create view qrbulananinput as
select p.kode, f.kodejenispembayaran, f.kodeuraianpembayaran,
       b.kode as kodebulan, u.uraianpembayaran,
       f.besar::double precision as besar,
       d.potongan::double precision as potongan,
       greatest(f.besar - d.potongan, 0)::double precision as totalbayar
from tperiode p
join tskelas k on k.kode = p.kodeskelas
cross join lateral (
    select s.kodejenispembayaran, s.kodeuraianpembayaran,
           round(coalesce(sum(s.besar::numeric), 0), 2) as besar
    from tspembayaran s
    join tmjenispembayaran j on j.kode = s.kodejenispembayaran
    where s.kodesekolah = p.kodesekolah
      and s.kodethnpelajaran = p.kodethnpelajaran
      and s.kodekelas = k.kodekelas
      and s.kodejurusan = k.kodejurusan
      and s.ispembayaran
      and j.isbulanan
      and s.kodeuraianpembayaran is not null
    group by s.kodejenispembayaran, s.kodeuraianpembayaran
) f
cross join tmbulan b
left join tmuraianpembayaran u on u.kode = f.kodeuraianpembayaran
cross join lateral (
    select round(coalesce(sum(t.besar::numeric), 0)
                 - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan
    from tpotongan t
    where t.kodeperiode = p.kode
      and t.kodejenispembayaran = f.kodejenispembayaran
      and t.kodeuraianpembayaran = f.kodeuraianpembayaran
      and t.kodebulan = b.kode
) d;
comment on view qrbulananinput is
    'What a monthly fee asks of one placement per type, month and item. '
    'besar is the fee of one month, from the payment settings '
    '(ispembayaran) of the placement''s school, year, level and major; '
    'every month of the year falls due. potongan is the discounts (besar) '
    'less the surcharges (tambahan) of the placement, type, item and month; '
    'totalbayar is besar - potongan, never below 0.';

create view qrangsuraninput as
select p.kode, f.kodejenispembayaran, f.kodeuraianpembayaran,
       u.uraianpembayaran,
       f.besar::double precision as besar,
       d.potongan::double precision as potongan,
       greatest(f.besar - d.potongan, 0)::double precision as totalbayar
from tperiode p
join tskelas k on k.kode = p.kodeskelas
cross join lateral (
    select s.kodejenispembayaran, s.kodeuraianpembayaran,
           round(coalesce(sum(s.besar::numeric), 0), 2) as besar
    from tspembayaran s
    join tmjenispembayaran j on j.kode = s.kodejenispembayaran
    where s.kodesekolah = p.kodesekolah
      and s.kodethnpelajaran = p.kodethnpelajaran
      and s.kodekelas = k.kodekelas
      and s.kodejurusan = k.kodejurusan
      and s.ispembayaran
      and j.isangsuran
      and s.kodeuraianpembayaran is not null
    group by s.kodejenispembayaran, s.kodeuraianpembayaran
) f
left join tmuraianpembayaran u on u.kode = f.kodeuraianpembayaran
cross join lateral (
    select round(coalesce(sum(t.besar::numeric), 0)
                 - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan
    from tpotongan t
    where t.kodeperiode = p.kode
      and t.kodejenispembayaran = f.kodejenispembayaran
      and t.kodeuraianpembayaran = f.kodeuraianpembayaran
      and t.kodebulan = 0
) d;
comment on view qrangsuraninput is
    'What an installment fee asks of one placement per type and item, for '
    'the whole year; discounts and surcharges are those of month 0. '
    'Otherwise as qrbulananinput.';

create view qrtunggakanbulanan as
select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama,
       k.skelas, p.kodeskelas, j.kode as kodejenispembayaran,
       j.jenispembayaran,
       f.besar::double precision as besar,
       f.potongan::double precision as potongan,
       f.totalbayar::double precision as totalbayar,
       x.dibayar::double precision as dibayar,
       (f.totalbayar - x.dibayar)::double precision as tunggakan,
       b.kode as kodebulan
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
join tmjenispembayaran j on j.kodesekolah = p.kodesekolah and j.isbulanan
cross join tmbulan b
-- The fee of each item of the placement's class, less its discounts of the
-- month: the placement's qrbulananinput rows, read straight from the tables.
cross join lateral (
    select coalesce(sum(i.besar::double precision::numeric), 0) as besar,
           coalesce(sum(i.potongan::double precision::numeric), 0) as potongan,
           coalesce(sum(greatest(i.besar - i.potongan, 0)::double precision::numeric), 0) as totalbayar
    from (
        select sp.kodeuraianpembayaran,
               round(coalesce(sum(sp.besar::numeric), 0), 2) as besar,
               (select round(coalesce(sum(t.besar::numeric), 0)
                             - coalesce(sum(t.tambahan::numeric), 0), 2)
                from tpotongan t
                where t.kodeperiode = p.kode
                  and t.kodejenispembayaran = j.kode
                  and t.kodeuraianpembayaran = sp.kodeuraianpembayaran
                  and t.kodebulan = b.kode) as potongan
        from tspembayaran sp
        where sp.kodesekolah = p.kodesekolah
          and sp.kodethnpelajaran = p.kodethnpelajaran
          and sp.kodekelas = k.kodekelas
          and sp.kodejurusan = k.kodejurusan
          and sp.kodejenispembayaran = j.kode
          and sp.ispembayaran
          and sp.kodeuraianpembayaran is not null
        group by sp.kodeuraianpembayaran
    ) i
) f
cross join lateral (
    select round(coalesce(sum(d.debet::numeric), 0), 2) as dibayar
    from tmtransaksi h
    join tdtransaksi d on d.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and d.kodejenispembayaran = j.kode
      and d.kodebulan = b.kode
) x;
comment on view qrtunggakanbulanan is
    'Monthly arrears: one row per placement, monthly type of its school and '
    'month. besar, potongan and totalbayar are exactly the sums of the '
    'placement''s qrbulananinput rows for the type and month (the monthly '
    'dialog splits a payment by them); a type without fees for the class '
    'gives zeros. dibayar is every posted line of the placement, type and '
    'month; tunggakan = totalbayar - dibayar, so a fully paid month stays '
    'with 0.';

create view qrrekapangsuran as
select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama,
       k.skelas, p.kodeskelas, j.kode as kodejenispembayaran,
       j.jenispembayaran,
       f.besar::double precision as besar,
       f.potongan::double precision as potongan,
       f.totalbayar::double precision as totalbayar,
       x.dibayar::double precision as dibayar,
       (f.totalbayar - x.dibayar)::double precision as tunggakan,
       x.angsuran1, x.angsuran2, x.angsuran3, x.angsuran4, x.angsuran5,
       x.angsuran6, x.angsuran7, x.angsuran8, x.angsuran9, x.angsuran10,
       x.angsuran11, x.angsuran12
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
join tmjenispembayaran j on j.kodesekolah = p.kodesekolah and j.isangsuran
-- The fee of each item of the placement's class, less its discounts of month
-- 0: the placement's qrangsuraninput rows, read straight from the tables.
cross join lateral (
    select coalesce(sum(i.besar::double precision::numeric), 0) as besar,
           coalesce(sum(i.potongan::double precision::numeric), 0) as potongan,
           coalesce(sum(greatest(i.besar - i.potongan, 0)::double precision::numeric), 0) as totalbayar
    from (
        select sp.kodeuraianpembayaran,
               round(coalesce(sum(sp.besar::numeric), 0), 2) as besar,
               (select round(coalesce(sum(t.besar::numeric), 0)
                             - coalesce(sum(t.tambahan::numeric), 0), 2)
                from tpotongan t
                where t.kodeperiode = p.kode
                  and t.kodejenispembayaran = j.kode
                  and t.kodeuraianpembayaran = sp.kodeuraianpembayaran
                  and t.kodebulan = 0) as potongan
        from tspembayaran sp
        where sp.kodesekolah = p.kodesekolah
          and sp.kodethnpelajaran = p.kodethnpelajaran
          and sp.kodekelas = k.kodekelas
          and sp.kodejurusan = k.kodejurusan
          and sp.kodejenispembayaran = j.kode
          and sp.ispembayaran
          and sp.kodeuraianpembayaran is not null
        group by sp.kodeuraianpembayaran
    ) i
) f
-- One pass over the placement's lines of the type gives what was paid and
-- the installments.
cross join lateral (
    select round(coalesce(sum(d.debet::numeric), 0), 2) as dibayar,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 1), 0), 2)::double precision as angsuran1,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 2), 0), 2)::double precision as angsuran2,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 3), 0), 2)::double precision as angsuran3,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 4), 0), 2)::double precision as angsuran4,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 5), 0), 2)::double precision as angsuran5,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 6), 0), 2)::double precision as angsuran6,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 7), 0), 2)::double precision as angsuran7,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 8), 0), 2)::double precision as angsuran8,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 9), 0), 2)::double precision as angsuran9,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 10), 0), 2)::double precision as angsuran10,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 11), 0), 2)::double precision as angsuran11,
           round(coalesce(sum(d.debet::numeric) filter (where d.angsuranke = 12), 0), 2)::double precision as angsuran12
    from tmtransaksi h
    join tdtransaksi d on d.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and d.kodejenispembayaran = j.kode
) x;
comment on view qrrekapangsuran is
    'Installment dues and recap: one row per placement and installment type '
    'of its school. besar, potongan and totalbayar are exactly the sums of '
    'the placement''s qrangsuraninput rows for the type (the installment '
    'dialog splits a payment by them); dibayar is every posted line of the '
    'placement and type; tunggakan = totalbayar - dibayar. angsuran1 to '
    'angsuran12 are what was posted as installment 1 to 12 (angsuranke); '
    'later installments count in dibayar only.';

create view qrtunggakanangsuran as
select kode, kodesekolah, kodethnpelajaran, noinduk, nama, skelas, kodeskelas,
       kodejenispembayaran, jenispembayaran, besar, potongan, totalbayar,
       dibayar, tunggakan
from qrrekapangsuran;
comment on view qrtunggakanangsuran is
    'Installment arrears: the rows and figures of qrrekapangsuran without '
    'the installment columns (which the planner then does not compute).';

create view qrrekapperitem as
select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama,
       k.skelas, p.kodeskelas, j.kode as kodejenispembayaran,
       j.jenispembayaran,
       it.besar::double precision as besar,
       d.potongan::double precision as potongan,
       greatest(it.besar - d.potongan, 0)::double precision as totalbayar,
       it.dibayar::double precision as dibayar,
       case when j.issukarela and not coalesce(j.isperitem, false)
            then greatest(greatest(it.besar - d.potongan, 0) - it.dibayar, 0)
            else greatest(it.besar - d.potongan, 0) - it.dibayar
       end::double precision as tunggakan,
       it.kodeuraianpembayaran, u.uraianpembayaran,
       coalesce(it.angsuran1, 0) as angsuran1, coalesce(it.angsuran2, 0) as angsuran2,
       coalesce(it.angsuran3, 0) as angsuran3, coalesce(it.angsuran4, 0) as angsuran4,
       coalesce(it.angsuran5, 0) as angsuran5, coalesce(it.angsuran6, 0) as angsuran6,
       coalesce(it.angsuran7, 0) as angsuran7, coalesce(it.angsuran8, 0) as angsuran8,
       coalesce(it.angsuran9, 0) as angsuran9, coalesce(it.angsuran10, 0) as angsuran10,
       coalesce(it.angsuran11, 0) as angsuran11, coalesce(it.angsuran12, 0) as angsuran12
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
join tmjenispembayaran j on j.kodesekolah = p.kodesekolah
                        and (j.isperitem or j.issukarela)
-- The items: those the settings of the placement's class give the type, and
-- those the placement has paid under it, each with its fee and payments,
-- from one pass over the placement's settings and one over its lines.
cross join lateral (
    select coalesce(f.kodeuraianpembayaran, x.kodeuraianpembayaran) as kodeuraianpembayaran,
           coalesce(f.besar, 0) as besar,
           coalesce(x.dibayar, 0) as dibayar,
           x.angsuran1, x.angsuran2, x.angsuran3, x.angsuran4, x.angsuran5, x.angsuran6,
           x.angsuran7, x.angsuran8, x.angsuran9, x.angsuran10, x.angsuran11, x.angsuran12
    from (
        select sp.kodeuraianpembayaran,
               round(coalesce(sum(sp.besar::numeric), 0), 2) as besar
        from tspembayaran sp
        where sp.kodesekolah = p.kodesekolah
          and sp.kodethnpelajaran = p.kodethnpelajaran
          and sp.kodekelas = k.kodekelas
          and sp.kodejurusan = k.kodejurusan
          and sp.kodejenispembayaran = j.kode
          and sp.ispembayaran
          and sp.kodeuraianpembayaran is not null
        group by sp.kodeuraianpembayaran
    ) f
    full join (
        select dt.kodeuraianpembayaran,
               round(coalesce(sum(dt.debet::numeric), 0), 2) as dibayar,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 1), 0), 2)::double precision as angsuran1,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 2), 0), 2)::double precision as angsuran2,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 3), 0), 2)::double precision as angsuran3,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 4), 0), 2)::double precision as angsuran4,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 5), 0), 2)::double precision as angsuran5,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 6), 0), 2)::double precision as angsuran6,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 7), 0), 2)::double precision as angsuran7,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 8), 0), 2)::double precision as angsuran8,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 9), 0), 2)::double precision as angsuran9,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 10), 0), 2)::double precision as angsuran10,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 11), 0), 2)::double precision as angsuran11,
               round(coalesce(sum(dt.debet::numeric) filter (where dt.angsuranke = 12), 0), 2)::double precision as angsuran12
        from tmtransaksi h
        join tdtransaksi dt on dt.kodemtransaksi = h.kode
        where h.kodeperiode = p.kode
          and dt.kodejenispembayaran = j.kode
          and dt.kodeuraianpembayaran is not null
        group by dt.kodeuraianpembayaran
    ) x on x.kodeuraianpembayaran = f.kodeuraianpembayaran
) it
left join tmuraianpembayaran u on u.kode = it.kodeuraianpembayaran
cross join lateral (
    select round(coalesce(sum(t.besar::numeric), 0)
                 - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan
    from tpotongan t
    where t.kodeperiode = p.kode
      and t.kodejenispembayaran = j.kode
      and t.kodeuraianpembayaran = it.kodeuraianpembayaran
      and t.kodebulan = 0
) d;
comment on view qrrekapperitem is
    'Per-item dues and recap: one row per placement, per-item or voluntary '
    'type of its school, and item, for every item the settings of the '
    'placement''s class give the type and every item the placement has paid '
    'under it. besar is the item''s fee (payment settings of the school, '
    'year, level and major), potongan the discounts less surcharges of month '
    '0, totalbayar = besar - potongan never below 0, dibayar every posted '
    'line of the placement, type and item, tunggakan = totalbayar - dibayar. '
    'A voluntary type''s fee is only a suggestion: giving more leaves nothing '
    'owed rather than a credit. angsuran1 to angsuran12 are what was posted '
    'for the item as installment 1 to 12 (angsuranke). The settings and the '
    'lines are each read once per placement and type, so a class''s recap '
    'costs one pass over its students'' receipts.';

create view qrtunggakanperitem as
select kode, kodesekolah, kodethnpelajaran, noinduk, nama, skelas, kodeskelas,
       kodejenispembayaran, jenispembayaran, besar, potongan, totalbayar,
       dibayar, tunggakan, kodeuraianpembayaran, uraianpembayaran
from qrrekapperitem;
comment on view qrtunggakanperitem is
    'Per-item arrears: the rows and figures of qrrekapperitem without the '
    'installment columns (which the planner then does not compute).';

create view qrcekperitem as
select d.kode, h.kodeperiode, d.kodejenispembayaran, d.kodeuraianpembayaran,
       d.kodebulan, d.angsuranke
from tdtransaksi d
join tmtransaksi h on h.kode = d.kodemtransaksi;
comment on view qrcekperitem is
    'Every posted line with what the entry dialogs need for their counters.';

create view qrvpotongan as
select t.kode, t.kodeperiode, t.kodejenispembayaran, t.kodeuraianpembayaran,
       t.kodebulan, j.jenispembayaran, u.uraianpembayaran, b.bulan,
       s.noinduk, s.nama, k.skelas,
       round(coalesce(t.besar, 0)::numeric, 2)::double precision as besar,
       round(coalesce(t.tambahan, 0)::numeric, 2)::double precision as tambahan,
       p.kodesekolah, p.kodethnpelajaran
from tpotongan t
left join tperiode p on p.kode = t.kodeperiode
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
left join tmjenispembayaran j on j.kode = t.kodejenispembayaran
left join tmuraianpembayaran u on u.kode = t.kodeuraianpembayaran
left join tmbulan b on b.kode = t.kodebulan;
comment on view qrvpotongan is
    'One row per discount with names; kodesekolah and kodethnpelajaran are '
    'the placement''s, for filtering.';

create view qrrekapbulanan as
select p.kode, p.kodesekolah, p.kodethnpelajaran,
       s.noinduk::text as noinduk, s.nama::text as nama,
       k.skelas, p.kodeskelas, j.kode as kodejenispembayaran,
       x.juli, x.agustus, x.september, x.oktober, x.november, x.desember,
       x.januari, x.februari, x.maret, x.april, x.mei, x.juni
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
join tmjenispembayaran j on j.kodesekolah = p.kodesekolah and j.isbulanan
cross join lateral (
    select
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 1), 0), 2)::double precision as juli,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 2), 0), 2)::double precision as agustus,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 3), 0), 2)::double precision as september,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 4), 0), 2)::double precision as oktober,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 5), 0), 2)::double precision as november,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 6), 0), 2)::double precision as desember,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 7), 0), 2)::double precision as januari,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 8), 0), 2)::double precision as februari,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 9), 0), 2)::double precision as maret,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 10), 0), 2)::double precision as april,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 11), 0), 2)::double precision as mei,
      round(coalesce(sum(d.debet::numeric) filter (where d.kodebulan = 12), 0), 2)::double precision as juni
    from tmtransaksi h
    join tdtransaksi d on d.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and d.kodejenispembayaran = j.kode
) x
order by p.kodeskelas, s.nama, p.kode;
comment on view qrrekapbulanan is
    'Monthly recap: one row per placement and monthly type of its school '
    '(the rows of qrtunggakanbulanan without the month), what was posted '
    'for each month of the school year, settled or not. Rows come by class, '
    'then name.';

create view qrtagihansiswa as
select x.kode, x.kodesekolah, x.kodethnpelajaran, x.kodeskelas, x.kodebulan,
       s.noinduk, s.nama, k.skelas, x.ket, x.tunggakan
from (
    -- One row per placement and month: what is still owed in it.
    select o.kode, o.kodesekolah, o.kodethnpelajaran, o.kodeskelas, o.kodesiswa,
           o.b as kodebulan,
           string_agg(o.item, ', ' order by o.urut, o.j, o.i)::text as ket,
           round(sum(o.t::numeric), 2)::double precision as tunggakan
    from (
        -- One row per placement and bill line (urut 1 monthly type and month,
        -- 2 installment type, 3 per-item type and item): the amount due less
        -- what was paid, as in the three arrears views.
        select r.kode, r.kodesekolah, r.kodethnpelajaran, r.kodeskelas, r.kodesiswa,
               r.urut, r.j, r.i, r.b,
               coalesce(min(r.item), min(r.jenis) || ' ('
                   || coalesce((select u.uraianpembayaran from tmuraianpembayaran u
                                where u.kode = r.i), '') || ')') as item,
               (coalesce(sum(r.due), 0) - round(coalesce(sum(r.paid), 0), 2))::double precision as t
        from (
            -- What the class is charged before discounts, the same for all its
            -- students. The school and year rows stand in for the placement's
            -- own codes (the foreign keys make them equal) so that the planner
            -- sees one class and works the charges out once for all of them.
            select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodeskelas, p.kodesiswa,
                   g.urut, g.j, g.i, g.b, g.item, null::text as jenis, g.due,
                   null::numeric as paid, true as nyata
            from tperiode p
            left join tskelas kk on kk.kode = p.kodeskelas
            left join tmsekolah sek on sek.kode = p.kodesekolah
            left join tmthnpelajaran th on th.kode = p.kodethnpelajaran
            cross join lateral (
                with fee as (
                    select sp.kodejenispembayaran as j, sp.kodeuraianpembayaran as i,
                           round(coalesce(sum(sp.besar::numeric), 0), 2) as besar
                    from tspembayaran sp
                    where sp.kodesekolah = sek.kode
                      and sp.kodethnpelajaran = th.kode
                      and sp.kodekelas = kk.kodekelas
                      and sp.kodejurusan = kk.kodejurusan
                      and sp.ispembayaran
                      and sp.kodeuraianpembayaran is not null
                    group by sp.kodejenispembayaran, sp.kodeuraianpembayaran
                ), jenis as (
                    select j.kode as j, coalesce(j.jenispembayaran, '')::text as nama,
                           j.isbulanan, j.isangsuran, j.isperitem,
                           coalesce((select sum(greatest(f.besar, 0)::double precision::numeric)
                                     from fee f where f.j = j.kode), 0) as besar
                    from tmjenispembayaran j
                    where j.kodesekolah = sek.kode and (j.isbulanan or j.isangsuran or j.isperitem)
                )
                select 1 as urut, y.j, 0::bigint as i, b.kode as b,
                       y.nama || ' Bulan ' || coalesce(b.bulan, '') as item, y.besar as due
                from jenis y cross join tmbulan b
                where y.isbulanan
                union all
                select 2, y.j, 0::bigint, 1::bigint, y.nama, y.besar
                from jenis y
                where y.isangsuran
                union all
                select 3, y.j, f.i, 1::bigint,
                       y.nama || ' (' || coalesce(u.uraianpembayaran, '') || ')',
                       greatest(f.besar, 0)
                from jenis y
                join fee f on f.j = y.j
                left join tmuraianpembayaran u on u.kode = f.i
                where y.isperitem
            ) g
            union all
            -- A placement's discounts, as what they change in the class's
            -- charge of each item (only items that the class is charged, except
            -- per-item types, where a paid item is discounted too).
            select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodeskelas, p.kodesiswa,
                   v.urut, t.j, v.i, v.b, null, null, v.due, null, false
            from tperiode p
            left join tskelas kk on kk.kode = p.kodeskelas
            cross join lateral (
                select t.kodejenispembayaran as j, t.kodeuraianpembayaran as i, t.kodebulan as b,
                       round(coalesce(sum(t.besar::numeric), 0)
                             - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan,
                       (select round(coalesce(sum(sp.besar::numeric), 0), 2)
                        from tspembayaran sp
                        where sp.kodesekolah = p.kodesekolah
                          and sp.kodethnpelajaran = p.kodethnpelajaran
                          and sp.kodekelas = kk.kodekelas
                          and sp.kodejurusan = kk.kodejurusan
                          and sp.kodejenispembayaran = t.kodejenispembayaran
                          and sp.kodeuraianpembayaran = t.kodeuraianpembayaran
                          and sp.ispembayaran
                        group by sp.kodeuraianpembayaran) as besar
                from tpotongan t
                where t.kodeperiode = p.kode
                group by t.kodejenispembayaran, t.kodeuraianpembayaran, t.kodebulan
            ) t
            cross join lateral (values
                (1, 0::bigint, t.b, t.besar is not null,
                 greatest(t.besar - t.potongan, 0)::double precision::numeric
                 - greatest(t.besar, 0)::double precision::numeric),
                (2, 0::bigint, 1::bigint, t.b = 0 and t.besar is not null,
                 greatest(t.besar - t.potongan, 0)::double precision::numeric
                 - greatest(t.besar, 0)::double precision::numeric),
                (3, t.i, 1::bigint, t.b = 0,
                 greatest(coalesce(t.besar, 0) - t.potongan, 0) - greatest(coalesce(t.besar, 0), 0))
            ) v(urut, i, b, ok, due)
            where v.ok
            union all
            -- A placement's lines, under each kind of its type; a per-item
            -- line bills its item even when the class is not charged for it.
            select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodeskelas, p.kodesiswa,
                   y.urut, d.kodejenispembayaran,
                   case y.urut when 3 then d.kodeuraianpembayaran else 0 end,
                   case y.urut when 1 then d.kodebulan else 1 end,
                   null, y.nama, null, d.debet::numeric, y.urut = 3
            from tperiode p
            join tmtransaksi h on h.kodeperiode = p.kode
            join tdtransaksi d on d.kodemtransaksi = h.kode
            join (
                select j.kode, j.kodesekolah, coalesce(j.jenispembayaran, '')::text as nama, v.urut
                from tmjenispembayaran j
                cross join lateral (values (1, j.isbulanan), (2, j.isangsuran), (3, j.isperitem)) v(urut, ok)
                where v.ok
            ) y on y.kode = d.kodejenispembayaran and y.kodesekolah = p.kodesekolah
            where y.urut <> 3 or d.kodeuraianpembayaran is not null
        ) r
        group by r.kode, r.kodesekolah, r.kodethnpelajaran, r.kodeskelas, r.kodesiswa,
                 r.urut, r.j, r.i, r.b
        -- A line only of discounts or of payments under a kind that the class
        -- is not billed for is no bill line.
        having bool_or(r.nyata)
    ) o
    where o.t > 0
    group by o.kode, o.kodesekolah, o.kodethnpelajaran, o.kodeskelas, o.kodesiswa, o.b
) x
left join tsiswa s on s.kode = x.kodesiswa
left join qrskelas k on k.kode = x.kodeskelas;
comment on view qrtagihansiswa is
    'Bill lines: one row per placement and month in which something is '
    'still owed (tunggakan above 0). ket lists what is owed, joined by ", '
    '": each monthly type as "<type> Bulan <month>" under its own month; '
    'installment types ("<type>") and per-item charges ("<type> (<item>)") '
    'are due for the whole year and are billed under the first month, Juli, '
    'so a bill up to any month includes them. Voluntary types are never '
    'billed. The figures are those of the three arrears views: what the '
    'class is charged is worked out once per class, and each placement adds '
    'its own discounts and lines to it.';

create view qrpembukuan as
select b.kode, b.kodesekolah, b.kodethnpelajaran, b.kodeuser, b.ke, b.tgl,
       b.nota::text as nota, b.ket3,
       round(coalesce(b.debet, 0)::numeric, 2)::double precision as debet,
       round(coalesce(b.kredit, 0)::numeric, 2)::double precision as kredit,
       b.ismasuk, b.ispembayaran, u.nama as namauser
from tpembukuan b
left join tuser u on u.kode = b.kodeuser
union all
select -d.kode, h.kodesekolah, h.kodethnpelajaran, h.kodeuser, h.ke, h.tgl,
       h.nota::text,
       coalesce(nullif(d.ket4, ''), nullif(d.ket3, ''), d.ket1),
       round(coalesce(d.debet, 0)::numeric, 2)::double precision,
       0::double precision,
       true, true, u.nama
from tdtransaksi d
join tmtransaksi h on h.kode = d.kodemtransaksi
left join tuser u on u.kode = h.kodeuser
where h.isprint
order by 6, 7, 1;
comment on view qrpembukuan is
    'The school cash book: the rows entered by hand, with their own keys '
    'and values, and one payment row per line of a settled receipt '
    '(isprint), of any channel. A payment row''s kode is the line''s key '
    'negated, so it never equals a tpembukuan key; its nota is the receipt '
    'number and its ket3 the line''s fullest description (ket4: item, month '
    'or installment, student), falling back to ket3 and ket1. Rows come by '
    'date.';

create view qrsaldoakansetor as
select h.kodeuser, h.kodethnpelajaran, h.kodesekolah, d.kodejenispembayaran,
       round(sum(coalesce(d.debet, 0)::numeric), 2)::double precision as saldo
from tmtransaksi h
join tdtransaksi d on d.kodemtransaksi = h.kode
where h.isprint
group by h.kodeuser, h.kodethnpelajaran, h.kodesekolah, d.kodejenispembayaran;
comment on view qrsaldoakansetor is
    'Money an operator has collected per year, school and payment type: the '
    'lines of settled receipts (isprint) of every channel. Deposits are '
    'subtracted by the deposit window, not here.';

create view qrsaldosudahsetor as
select b.kodeuser, b.kodethnpelajaran, b.kodesekolah, b.kodedari,
       round(sum(coalesce(b.debet, 0)::numeric), 2)::double precision as saldo
from tbukubendahara b
where b.issetor
group by b.kodeuser, b.kodethnpelajaran, b.kodesekolah, b.kodedari;
comment on view qrsaldosudahsetor is
    'Money an operator has deposited to the treasurer per year, school and '
    'source payment type: the deposit rows (issetor) of the treasurer''s '
    'book.';

create view qrsaldopembukuan as
select c.kodesekolah, c.kodethnpelajaran,
       round(sum(c.saldo), 2)::double precision as saldo
from (
    select b.kodesekolah, b.kodethnpelajaran,
           coalesce(b.debet, 0)::numeric - coalesce(b.kredit, 0)::numeric as saldo
    from tpembukuan b
    union all
    select h.kodesekolah, h.kodethnpelajaran, coalesce(d.debet, 0)::numeric
    from tdtransaksi d
    join tmtransaksi h on h.kode = d.kodemtransaksi
    where h.isprint
) c
group by c.kodesekolah, c.kodethnpelajaran;
comment on view qrsaldopembukuan is
    'Balance of the school cash book per school and year: the rows of '
    'qrpembukuan, money in less money out.';

create view qvtabungan as
select t.kode, t.kodesiswa, t.ke, t.tgl, t.nota, t.ket,
       round(case when t.isdebet then coalesce(t.debet, 0)
                  else coalesce(t.kredit, 0) end::numeric, 2)::double precision as besar,
       t.isdebet
from ttabungan t;
comment on view qvtabungan is
    'Savings movements with their amount in one column.';

create view qrsaldotabungan as
select s.kode as kodesiswa, s.kodesekolah, s.noinduk, s.nama,
       round(coalesce(t.masuk, 0) - coalesce(t.keluar, 0)
             - coalesce(x.bayar, 0), 2)::double precision as saldo
from tsiswa s
cross join lateral (
    select sum(m.debet::numeric) as masuk, sum(m.kredit::numeric) as keluar
    from ttabungan m
    where m.kodesiswa = s.kode
) t
cross join lateral (
    select sum(d.debet::numeric) as bayar
    from tperiode p
    join tmtransaksi h on h.kodeperiode = p.kode
    join tdtransaksi d on d.kodemtransaksi = h.kode
    where p.kodesiswa = s.kode
      and h.isprint
      and h.kodemelalui = 2
) x;
comment on view qrsaldotabungan is
    'Savings balance of every student (0 without movements): deposits less '
    'withdrawals less the settled receipts paid through the savings channel '
    '(kodemelalui 2), so the same savings cannot pay twice.';

-- The savings report and statement read one school's (or one student's)
-- movements: reach them through the school's students and the movements'
-- index by student, never by scanning every school's movements of the range.
-- The fence (offset 0) keeps the planner from turning this into a scan of
-- all schools' movements (by date or whole), which it prefers for longer
-- ranges. The operator's name is joined once, outside the branches.
-- Movements without a student keep their row.
create view qrlaporantabungan as
select x.kode, x.kodesiswa, x.kodesekolah, x.ke, x.kodeuser,
       x.noinduk, x.barcode, x.nama, x.tgl, x.nota, x.ket,
       x.debet, x.kredit, x.isdebet, u.nama as petugas
from (
    select t.kode, t.kodesiswa, s.kodesekolah, t.ke, t.kodeuser,
           s.noinduk, s.barcode, s.nama, t.tgl, t.nota, t.ket,
           t.debet, t.kredit, t.isdebet
    from tsiswa s
    cross join lateral (
        select m.kode, m.kodesiswa, m.ke, m.kodeuser, m.tgl, m.nota, m.ket,
               round(coalesce(m.debet, 0)::numeric, 2)::double precision as debet,
               round(coalesce(m.kredit, 0)::numeric, 2)::double precision as kredit,
               m.isdebet
        from ttabungan m
        where m.kodesiswa = s.kode
        offset 0
    ) t
    union all
    select t.kode, t.kodesiswa, null::bigint, t.ke, t.kodeuser,
           null::varchar(50), null::varchar(50), null::varchar(75), t.tgl, t.nota, t.ket,
           round(coalesce(t.debet, 0)::numeric, 2)::double precision,
           round(coalesce(t.kredit, 0)::numeric, 2)::double precision,
           t.isdebet
    from ttabungan t
    where not exists (select 1 from tsiswa s where s.kode = t.kodesiswa)
    union all
    select -h.kode, p.kodesiswa, h.kodesekolah, h.ke, h.kodeuser,
           s.noinduk, s.barcode, s.nama, h.tgl,
           h.nota, 'Pembayaran Nota ' || h.nota,
           0::double precision,
           round(coalesce(x.total, 0), 2)::double precision,
           false
    from tmtransaksi h
    join tperiode p on p.kode = h.kodeperiode
    left join tsiswa s on s.kode = p.kodesiswa
    cross join lateral (
        select sum(d.debet::numeric) as total
        from tdtransaksi d
        where d.kodemtransaksi = h.kode
    ) x
    where h.isprint and h.kodemelalui = 2
) x
left join tuser u on u.kode = x.kodeuser
order by x.tgl, x.kode;
comment on view qrlaporantabungan is
    'Savings movements with their student, plus one withdrawal row per '
    'settled receipt paid through the savings channel (kode = the '
    'receipt''s key negated, never a ttabungan key; ket "Pembayaran Nota '
    '<nota>"), so that a statement adds up to the balance of '
    'qrsaldotabungan. Rows come by date.';

create view qrrekapsaldo as
select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodesiswa, p.kodeskelas,
       s.barcode, s.noinduk, s.nisn, s.nama, k.skelas,
       p.isaktif, p.ispilih, p.ispost, p.isalumni,
       coalesce(b.saldo, 0)::double precision as saldo
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
left join lateral (
    select q.saldo from qrsaldotabungan q where q.kodesiswa = p.kodesiswa
) b on true
order by p.kodeskelas, s.nama, p.kode;
comment on view qrrekapsaldo is
    'One row per placement with its student''s savings balance (as '
    'qrsaldotabungan, which follows the student across years). Rows come by '
    'class, then name.';
