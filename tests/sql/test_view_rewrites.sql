-- The dues, recap and bill views were rewritten to read each placement's
-- settings and lines once instead of once per type, month and item, and the
-- payment report to look placements up per receipt. Their
-- earlier, plainer definitions are kept here as reference views in a schema
-- of their own, and both must return exactly the same columns and rows: on
-- the demo school and on a school with the awkward cases (repeated and
-- blank settings, discounts beyond the fee, surcharges, lines without item
-- or month, corrections, unsettled receipts, items paid but not set, gifts
-- above a voluntary item's fee, a class without a level).

\ir ../../data/schema/demo-school.sql

insert into tmyayasan (kode, yayasan) values (900000, 'Yayasan Tepi');
insert into tmsekolah (kode, kodeyayasan, sekolah, idproduct)
values (900000, 900000, 'Sekolah E', 'E'), (900001, 900000, 'Sekolah F', 'F');
insert into tuser (kode, kodesekolah, usr, nama) values (900000, 900000, 'kasir', 'Kasir E');
insert into tmthnpelajaran (kode, thnpelajaran) values (900000, '2030/2031');

insert into tmkelas (kode, kodesekolah, kelas) values (900000, 900000, 'X');
insert into tmjurusan (kode, kodesekolah, jurusan) values (900000, 900000, 'IPA'), (900001, 900000, ' ');
insert into tmruang (kode, kodesekolah, ruang) values (900000, 900000, '1');
insert into tskelas (kode, kodesekolah, kodekelas, kodejurusan, koderuang)
values (900000, 900000, 900000, 900000, 900000), (900001, 900000, null, 900001, 900000);

insert into tsiswa (kode, kodesekolah, barcode, noinduk, nama, kodejeniskel)
values (900000, 900000, 'E1', '001', 'Ani', 2), (900001, 900000, 'E2', '002', 'Bima', 1),
       (900002, 900000, 'E3', '003', null, 1), (900003, 900001, 'F1', '001', 'Citra', 2);
insert into tperiode (kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif)
values (900000, 900000, 900000, 900000, 900000, true), (900001, 900000, 900000, 900001, 900000, true),
       (900002, 900000, 900000, 900002, 900001, true), (900003, 900001, 900000, 900003, 900000, true);

-- Monthly, installment, per-item, voluntary, per-item-and-voluntary, a
-- monthly type without fees, a bookkeeping type; school F's monthly type.
insert into tmjenispembayaran (kode, kodesekolah, jenispembayaran, isbulanan, isangsuran,
                               isperitem, issukarela, ispembayaran)
values (900000, 900000, 'SPP', true, false, false, false, true),
       (900001, 900000, 'Gedung', false, true, false, false, true),
       (900002, 900000, 'Seragam', false, false, true, false, true),
       (900003, 900000, 'Infaq', false, false, false, true, true),
       (900004, 900000, 'Buku', false, false, true, true, true),
       (900005, 900000, 'Les', true, false, false, false, true),
       (900006, 900000, 'Kas', false, false, false, false, false),
       (900010, 900001, 'SPP F', true, false, false, false, true);
insert into tmuraianpembayaran (kode, kodesekolah, uraianpembayaran)
values (900000, 900000, 'SPP'), (900001, 900000, 'Komite'), (900002, 900000, 'Bangunan'),
       (900003, 900000, 'Sarana'), (900004, 900000, 'Batik'), (900005, 900000, 'Olahraga'),
       (900006, 900000, 'Jumat'), (900007, 900000, 'Paket'), (900008, 900000, 'Topi'),
       (900010, 900001, 'SPP F');

-- A setting stored twice, as servers could hold them before the unique
-- index on payment settings: both definitions must still add them up.
drop index tspembayaran_setting_key;
insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
                          kodejenispembayaran, kodeuraianpembayaran, besar, ispembayaran)
values (900000, 900000, 900000, 900000, 900000, 900000, 100000, true),
       (900000, 900000, 900000, 900000, 900000, 900001, 20000, true),
       (900000, 900000, 900000, 900000, 900000, 900001, 5000.5, true),  -- set twice: summed
       (900000, 900000, 900000, 900000, 900000, null, 7000, true),      -- no item: no fee
       (900000, 900000, 900000, 900000, 900000, 900000, 999, false),    -- bookkeeping row
       (900000, 900000, 900000, 900000, 900001, 900002, 300000, true),
       (900000, 900000, 900000, 900000, 900001, 900003, null, true),
       (900000, 900000, 900000, 900000, 900002, 900004, 50000, true),
       (900000, 900000, 900000, 900000, 900002, 900005, 40000, true),
       (900000, 900000, 900000, 900000, 900003, 900006, 10000, true),
       (900000, 900000, 900000, 900000, 900004, 900007, 30000, true),
       (900001, 900000, 900000, 900000, 900010, 900010, 80000, true);

-- Ani: July discounted twice and surcharged, August a surcharge without a
-- discount, the building fund discounted beyond its fee, Batik discounted,
-- a surcharge on the cap she paid but is not charged for. Bima: a surcharge
-- on an item he is neither charged for nor has paid.
insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, besar, tambahan)
values (900000, 900000, 900000, 1, 10000, 0),
       (900000, 900000, 900000, 1, 0, 3000),
       (900000, 900000, 900000, 2, null, 2000),
       (900000, 900001, 900002, 0, 400000, 0),
       (900000, 900002, 900004, 0, 5000, null),
       (900000, 900002, 900008, 0, 0, 20000),
       (900001, 900002, 900008, 0, 0, 7000);

insert into tmtransaksi (kode, nota, kodeperiode, tgl, ke, kodeuser, kodesekolah,
                         kodethnpelajaran, kodemelalui, isprint)
values (900000, 'E-1', 900000, '2030-07-10', 1, 900000, 900000, 900000, 1, true),
       (900001, 'E-2', 900001, '2030-07-11', 1, 900000, 900000, 900000, 2, false),
       (900002, 'E-3', 900000, '2030-08-01', 1, 900000, 900000, 900000, 1, true),
       (900003, 'E-4', 900001, '2030-08-02', 1, 900000, 900000, 900000, 1, true);

insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran,
                         kodebulan, ket1, angsuranke, debet)
values (900000, 900000, 900000, 1, 'SPP Juli', 1, 90000),
       (900000, 900000, 900001, 1, 'Komite Juli', 1, 20000),
       (900000, 900000, 900000, null, 'SPP tanpa bulan', 1, 1000),
       (900000, 900001, 900002, 0, 'Gedung 1', 1, 100000),
       (900000, 900001, null, 0, 'Gedung tanpa item', 2, 5000),
       (900000, 900001, 900003, 0, 'Gedung 13', 13, 700),
       (900000, 900002, 900005, 0, 'Olahraga', 1, 40000),
       (900000, 900002, 900008, 0, 'Topi', 1, 15000),
       (900000, 900003, 900006, 0, 'Infaq', 1, 25000),
       (900000, 900004, 900007, 0, 'Paket', 1, 35000),
       (900002, 900000, 900001, 3, 'Komite tanpa jumlah', 1, null),
       (900002, 900000, 900000, 2, 'Koreksi', 1, -5000),
       (900002, 900000, 900000, null, 'Koreksi tanpa bulan', 1, -3000),
       (900002, 900002, 900004, 0, 'Batik 1', 1, 20000.25),
       (900002, 900002, 900004, 0, 'Batik 2', 2, 10000),
       (900001, 900000, 900000, 1, 'SPP Juli', 1, 50000),
       (900003, 900005, 900000, 4, 'Les', 1, 20000),
       (900003, 900010, 900010, 1, 'Salah sekolah', 1, 80000);

-- Statistics for the planner, as a server keeps them, and no JIT compiling
-- of the reference views' whole-table plans: without either they take
-- minutes over these few hundred placements.
analyze;
set jit = off;

-- The earlier definitions, kept as references.
create schema ref;
set search_path = ref, public;

create view qrlaporanpembayaran as
select d.kode, h.kodesekolah, h.kodethnpelajaran, h.tgl, h.ke, h.nota,
       h.kodeperiode, s.noinduk, s.nama, k.skelas, p.kodeskelas,
       d.kodejenispembayaran, d.kodebulan, d.ket1, d.ket3,
       h.kodemelalui, h.norefbank, h.kodeuser, u.nama as namauser,
       d.idtransaksi, d.angsuranke, m.melalui,
       null::bytea as img,
       round(coalesce(d.debet, 0)::numeric, 2)::double precision as debet
from tdtransaksi d
join tmtransaksi h on h.kode = d.kodemtransaksi
left join tperiode p on p.kode = h.kodeperiode
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
left join tuser u on u.kode = h.kodeuser
left join tmelalui m on m.kode = h.kodemelalui
order by h.tgl, d.kode;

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
cross join lateral (
    select coalesce(sum(i.besar::numeric), 0) as besar,
           coalesce(sum(i.potongan::numeric), 0) as potongan,
           coalesce(sum(i.totalbayar::numeric), 0) as totalbayar
    from qrbulananinput i
    where i.kode = p.kode
      and i.kodejenispembayaran = j.kode
      and i.kodebulan = b.kode
) f
cross join lateral (
    select round(coalesce(sum(d.debet::numeric), 0), 2) as dibayar
    from tmtransaksi h
    join tdtransaksi d on d.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and d.kodejenispembayaran = j.kode
      and d.kodebulan = b.kode
) x;

create view qrtunggakanangsuran as
select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama,
       k.skelas, p.kodeskelas, j.kode as kodejenispembayaran,
       j.jenispembayaran,
       f.besar::double precision as besar,
       f.potongan::double precision as potongan,
       f.totalbayar::double precision as totalbayar,
       x.dibayar::double precision as dibayar,
       (f.totalbayar - x.dibayar)::double precision as tunggakan
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
join tmjenispembayaran j on j.kodesekolah = p.kodesekolah and j.isangsuran
cross join lateral (
    select coalesce(sum(i.besar::numeric), 0) as besar,
           coalesce(sum(i.potongan::numeric), 0) as potongan,
           coalesce(sum(i.totalbayar::numeric), 0) as totalbayar
    from qrangsuraninput i
    where i.kode = p.kode
      and i.kodejenispembayaran = j.kode
) f
cross join lateral (
    select round(coalesce(sum(d.debet::numeric), 0), 2) as dibayar
    from tmtransaksi h
    join tdtransaksi d on d.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and d.kodejenispembayaran = j.kode
) x;

create view qrtunggakanperitem as
select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama,
       k.skelas, p.kodeskelas, j.kode as kodejenispembayaran,
       j.jenispembayaran,
       f.besar::double precision as besar,
       d.potongan::double precision as potongan,
       greatest(f.besar - d.potongan, 0)::double precision as totalbayar,
       x.dibayar::double precision as dibayar,
       case when j.issukarela and not coalesce(j.isperitem, false)
            then greatest(greatest(f.besar - d.potongan, 0) - x.dibayar, 0)
            else greatest(f.besar - d.potongan, 0) - x.dibayar
       end::double precision as tunggakan,
       it.kodeuraianpembayaran, u.uraianpembayaran
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
join tmjenispembayaran j on j.kodesekolah = p.kodesekolah
                        and (j.isperitem or j.issukarela)
cross join lateral (
    select sp.kodeuraianpembayaran
    from tspembayaran sp
    where sp.kodesekolah = p.kodesekolah
      and sp.kodethnpelajaran = p.kodethnpelajaran
      and sp.kodekelas = k.kodekelas
      and sp.kodejurusan = k.kodejurusan
      and sp.kodejenispembayaran = j.kode
      and sp.ispembayaran
      and sp.kodeuraianpembayaran is not null
    union
    select dt.kodeuraianpembayaran
    from tmtransaksi h
    join tdtransaksi dt on dt.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and dt.kodejenispembayaran = j.kode
      and dt.kodeuraianpembayaran is not null
) it
left join tmuraianpembayaran u on u.kode = it.kodeuraianpembayaran
cross join lateral (
    select round(coalesce(sum(sp.besar::numeric), 0), 2) as besar
    from tspembayaran sp
    where sp.kodesekolah = p.kodesekolah
      and sp.kodethnpelajaran = p.kodethnpelajaran
      and sp.kodekelas = k.kodekelas
      and sp.kodejurusan = k.kodejurusan
      and sp.kodejenispembayaran = j.kode
      and sp.kodeuraianpembayaran = it.kodeuraianpembayaran
      and sp.ispembayaran
) f
cross join lateral (
    select round(coalesce(sum(t.besar::numeric), 0)
                 - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan
    from tpotongan t
    where t.kodeperiode = p.kode
      and t.kodejenispembayaran = j.kode
      and t.kodeuraianpembayaran = it.kodeuraianpembayaran
      and t.kodebulan = 0
) d
cross join lateral (
    select round(coalesce(sum(dt.debet::numeric), 0), 2) as dibayar
    from tmtransaksi h
    join tdtransaksi dt on dt.kodemtransaksi = h.kode
    where h.kodeperiode = p.kode
      and dt.kodejenispembayaran = j.kode
      and dt.kodeuraianpembayaran = it.kodeuraianpembayaran
) x;

create view qrrekapangsuran as
select t.kode, t.kodesekolah, t.kodethnpelajaran, t.noinduk, t.nama,
       t.skelas, t.kodeskelas, t.kodejenispembayaran, t.jenispembayaran,
       t.besar, t.potongan, t.totalbayar, t.dibayar, t.tunggakan,
       x.angsuran1, x.angsuran2, x.angsuran3, x.angsuran4, x.angsuran5,
       x.angsuran6, x.angsuran7, x.angsuran8, x.angsuran9, x.angsuran10,
       x.angsuran11, x.angsuran12
from qrtunggakanangsuran t
cross join lateral (
    select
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
    where h.kodeperiode = t.kode
      and d.kodejenispembayaran = t.kodejenispembayaran
) x;

create view qrrekapperitem as
select t.kode, t.kodesekolah, t.kodethnpelajaran, t.noinduk, t.nama,
       t.skelas, t.kodeskelas, t.kodejenispembayaran, t.jenispembayaran,
       t.besar, t.potongan, t.totalbayar, t.dibayar, t.tunggakan,
       t.kodeuraianpembayaran, t.uraianpembayaran,
       x.angsuran1, x.angsuran2, x.angsuran3, x.angsuran4, x.angsuran5,
       x.angsuran6, x.angsuran7, x.angsuran8, x.angsuran9, x.angsuran10,
       x.angsuran11, x.angsuran12
from qrtunggakanperitem t
cross join lateral (
    select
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
    where h.kodeperiode = t.kode
      and d.kodejenispembayaran = t.kodejenispembayaran
      and d.kodeuraianpembayaran = t.kodeuraianpembayaran
) x;

-- The bills, first over the three arrears views, then in one pass over
-- each placement's settings, discounts and lines; the view now works the
-- class's charges out once per class and must still agree with both.
create view qrtagihansiswa_awal as
select q.kode, q.kodesekolah, q.kodethnpelajaran, q.kodeskelas, q.kodebulan,
       q.noinduk, q.nama, q.skelas,
       string_agg(q.item, ', ' order by q.urut, q.kodejenispembayaran,
                  q.kodeuraianpembayaran)::text as ket,
       round(sum(q.tunggakan::numeric), 2)::double precision as tunggakan
from (
    select t.kode, t.kodesekolah, t.kodethnpelajaran, t.kodeskelas,
           t.kodebulan, t.noinduk, t.nama, t.skelas,
           coalesce(t.jenispembayaran, '') || ' Bulan ' || coalesce(b.bulan, '') as item,
           1 as urut, t.kodejenispembayaran, 0::bigint as kodeuraianpembayaran,
           t.tunggakan
    from qrtunggakanbulanan t
    left join tmbulan b on b.kode = t.kodebulan
    where t.tunggakan > 0
    union all
    select t.kode, t.kodesekolah, t.kodethnpelajaran, t.kodeskelas,
           1::bigint, t.noinduk, t.nama, t.skelas,
           coalesce(t.jenispembayaran, '')::text,
           2, t.kodejenispembayaran, 0::bigint,
           t.tunggakan
    from qrtunggakanangsuran t
    where t.tunggakan > 0
    union all
    select t.kode, t.kodesekolah, t.kodethnpelajaran, t.kodeskelas,
           1::bigint, t.noinduk, t.nama, t.skelas,
           coalesce(t.jenispembayaran, '') || ' (' || coalesce(t.uraianpembayaran, '') || ')',
           3, t.kodejenispembayaran, t.kodeuraianpembayaran,
           t.tunggakan
    from qrtunggakanperitem t
    join tmjenispembayaran j on j.kode = t.kodejenispembayaran
    where t.tunggakan > 0 and j.isperitem
) q
group by q.kode, q.kodesekolah, q.kodethnpelajaran, q.kodeskelas,
         q.kodebulan, q.noinduk, q.nama, q.skelas;

create view qrtagihansiswa as
select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodeskelas, q.kodebulan,
       s.noinduk, s.nama, k.skelas, q.ket, q.tunggakan
from tperiode p
left join tsiswa s on s.kode = p.kodesiswa
left join qrskelas k on k.kode = p.kodeskelas
-- Everything a placement owes, from one pass over its class's settings, its
-- discounts and its lines: the figures of the three arrears views, without
-- reading the lines again for every type and month.
cross join lateral (
    with fee as (
        select sp.kodejenispembayaran, sp.kodeuraianpembayaran,
               round(coalesce(sum(sp.besar::numeric), 0), 2) as besar
        from tspembayaran sp
        where sp.kodesekolah = p.kodesekolah
          and sp.kodethnpelajaran = p.kodethnpelajaran
          and sp.kodekelas = k.kodekelas
          and sp.kodejurusan = k.kodejurusan
          and sp.ispembayaran
          and sp.kodeuraianpembayaran is not null
        group by sp.kodejenispembayaran, sp.kodeuraianpembayaran
    ), pot as (
        select t.kodejenispembayaran, t.kodeuraianpembayaran, t.kodebulan,
               round(coalesce(sum(t.besar::numeric), 0)
                     - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan
        from tpotongan t
        where t.kodeperiode = p.kode
        group by t.kodejenispembayaran, t.kodeuraianpembayaran, t.kodebulan
    ), line as (
        select d.kodejenispembayaran, d.kodeuraianpembayaran, d.kodebulan,
               d.debet::numeric as debet
        from tmtransaksi h
        join tdtransaksi d on d.kodemtransaksi = h.kode
        where h.kodeperiode = p.kode
    )
    select o.kodebulan,
           string_agg(o.item, ', ' order by o.urut, o.kodejenispembayaran,
                      o.kodeuraianpembayaran)::text as ket,
           round(sum(o.tunggakan::numeric), 2)::double precision as tunggakan
    from (
        -- Monthly types, each month (qrtunggakanbulanan).
        select m.kodebulan, 1 as urut, m.kodejenispembayaran,
               0::bigint as kodeuraianpembayaran, m.item,
               (m.totalbayar - round(coalesce(x.debet, 0), 2))::double precision as tunggakan
        from (
            select b.kode as kodebulan, j.kode as kodejenispembayaran,
                   coalesce(j.jenispembayaran, '') || ' Bulan ' || coalesce(b.bulan, '') as item,
                   coalesce(sum(greatest(f.besar - coalesce(t.potongan, 0), 0)
                                ::double precision::numeric), 0) as totalbayar
            from tmjenispembayaran j
            cross join tmbulan b
            left join fee f on f.kodejenispembayaran = j.kode
            left join pot t on t.kodejenispembayaran = f.kodejenispembayaran
                           and t.kodeuraianpembayaran = f.kodeuraianpembayaran
                           and t.kodebulan = b.kode
            where j.kodesekolah = p.kodesekolah and j.isbulanan
            group by b.kode, b.bulan, j.kode, j.jenispembayaran
        ) m
        left join (
            select l.kodejenispembayaran, l.kodebulan, sum(l.debet) as debet
            from line l group by l.kodejenispembayaran, l.kodebulan
        ) x on x.kodejenispembayaran = m.kodejenispembayaran and x.kodebulan = m.kodebulan
        union all
        -- Installment types, under July (qrtunggakanangsuran).
        select 1::bigint, 2, m.kodejenispembayaran, 0::bigint, m.item,
               (m.totalbayar - round(coalesce(x.debet, 0), 2))::double precision
        from (
            select j.kode as kodejenispembayaran, coalesce(j.jenispembayaran, '')::text as item,
                   coalesce(sum(greatest(f.besar - coalesce(t.potongan, 0), 0)
                                ::double precision::numeric), 0) as totalbayar
            from tmjenispembayaran j
            left join fee f on f.kodejenispembayaran = j.kode
            left join pot t on t.kodejenispembayaran = f.kodejenispembayaran
                           and t.kodeuraianpembayaran = f.kodeuraianpembayaran
                           and t.kodebulan = 0
            where j.kodesekolah = p.kodesekolah and j.isangsuran
            group by j.kode, j.jenispembayaran
        ) m
        left join (
            select l.kodejenispembayaran, sum(l.debet) as debet
            from line l group by l.kodejenispembayaran
        ) x on x.kodejenispembayaran = m.kodejenispembayaran
        union all
        -- Per-item types, each item set or paid, under July
        -- (qrtunggakanperitem).
        select 1::bigint, 3, j.kode, i.kodeuraianpembayaran,
               coalesce(j.jenispembayaran, '') || ' ('
                   || coalesce(u.uraianpembayaran, '') || ')',
               (greatest(coalesce(i.besar, 0) - coalesce(t.potongan, 0), 0)
                - round(coalesce(i.debet, 0), 2))::double precision
        from tmjenispembayaran j
        join (
            select coalesce(f.kodejenispembayaran, x.kodejenispembayaran) as kodejenispembayaran,
                   coalesce(f.kodeuraianpembayaran, x.kodeuraianpembayaran) as kodeuraianpembayaran,
                   f.besar, x.debet
            from fee f
            full join (
                select l.kodejenispembayaran, l.kodeuraianpembayaran, sum(l.debet) as debet
                from line l where l.kodeuraianpembayaran is not null
                group by l.kodejenispembayaran, l.kodeuraianpembayaran
            ) x on x.kodejenispembayaran = f.kodejenispembayaran
               and x.kodeuraianpembayaran = f.kodeuraianpembayaran
        ) i on i.kodejenispembayaran = j.kode
        left join pot t on t.kodejenispembayaran = j.kode
                       and t.kodeuraianpembayaran = i.kodeuraianpembayaran
                       and t.kodebulan = 0
        left join tmuraianpembayaran u on u.kode = i.kodeuraianpembayaran
        where j.kodesekolah = p.kodesekolah and j.isperitem
    ) o
    where o.tunggakan > 0
    group by o.kodebulan
) q;

reset search_path;

-- Same columns (names, types, order) and the same rows, every one.
do $$
declare
    pair text[];
    v text;
    r text;
    n_new bigint;
    n_old bigint;
    wrong text := '';
begin
    foreach pair slice 1 in array array[
            ['qrlaporanpembayaran', 'qrlaporanpembayaran'], ['qrtunggakanbulanan', 'qrtunggakanbulanan'],
            ['qrtunggakanangsuran', 'qrtunggakanangsuran'], ['qrtunggakanperitem', 'qrtunggakanperitem'],
            ['qrrekapangsuran', 'qrrekapangsuran'], ['qrrekapperitem', 'qrrekapperitem'],
            ['qrtagihansiswa', 'qrtagihansiswa'], ['qrtagihansiswa', 'qrtagihansiswa_awal']] loop
        v := pair[1];
        r := pair[2];
        if (select array_agg(attname || ' ' || format_type(atttypid, atttypmod) order by attnum)
            from pg_attribute where attrelid = format('public.%I', v)::regclass and attnum > 0)
           is distinct from
           (select array_agg(attname || ' ' || format_type(atttypid, atttypmod) order by attnum)
            from pg_attribute where attrelid = format('ref.%I', r)::regclass and attnum > 0) then
            wrong := wrong || format(E'\n%s: columns differ from ref.%s', v, r);
            continue;
        end if;
        execute format('select count(*) from (select * from public.%I except all select * from ref.%I) x', v, r)
            into n_new;
        execute format('select count(*) from (select * from ref.%I except all select * from public.%I) x', r, v)
            into n_old;
        if n_new > 0 or n_old > 0 then
            wrong := wrong || format(E'\n%s: %s rows only in the new view, %s only in ref.%s', v, n_new, n_old, r);
        end if;
    end loop;
    if wrong <> '' then
        raise exception 'rewritten views differ from their references:%', wrong;
    end if;
end
$$;

-- The fixture reaches the cases it is there for.
do $$
begin
    if (select count(*) from qrtagihansiswa where kodesekolah = 900000) < 10
       or (select count(*) from qrtagihansiswa where kodesekolah = (select kode from tmsekolah where idproduct = 'DEMO')) < 100
       or not exists (select 1 from qrtunggakanperitem where kodeuraianpembayaran = 900008)
       or not exists (select 1 from qrtunggakanperitem where kode = 900000 and kodejenispembayaran = 900004 and tunggakan < 0)
       or not exists (select 1 from qrrekapangsuran where kode = 900000 and angsuran2 = 5000) then
        raise exception 'the fixture no longer covers its cases';
    end if;
end
$$;
