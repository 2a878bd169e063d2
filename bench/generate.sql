-- A shared server at scale, for the view benchmark: 100 schools (psql
-- variable `schools`) of 6 classes with 100 students each (60,000
-- placements in 2026/2027 at 100 schools), fees of every
-- kind, discounts, eight months of receipts (about a million lines),
-- installments, per-item and voluntary payments, savings, the school cash
-- books and the treasurer's books with deposits.
--
-- Run once on a fresh database that holds the schema. Keys are given
-- explicitly from formulas (so related rows are made in one statement each)
-- and the identity sequences are moved past them at the end. Values are
-- spread by a cheap integer hash so that the figures look uneven but come
-- out the same on every run.

\set ON_ERROR_STOP 1
\if :{?schools}
\else
\set schools 100
\endif
set client_min_messages = warning;
set work_mem = '256MB';
-- The rows are consistent by construction: skip the foreign-key triggers,
-- which would otherwise take most of the load time.
set session_replication_role = replica;

create function pg_temp.h(a bigint, b bigint default 0) returns bigint
language sql immutable as
$$ select ((a * 2654435761 + b * 40503 + 12345) % 1000003 + 1000003) % 1000003 $$;

-- Shape: school s = 1..schools (kode s + 1); class c = 1..6 of a school (level
-- (c + 1) / 2, major IPA for odd c, IPS for even c); student i = 1..600 of a
-- school, in class (i - 1) / 100 + 1.
create temp table g_sekolah as
select s, s + 1 as kode from generate_series(1, :schools) s;

insert into tmyayasan (kode, yayasan, alamat_yayasan, telp_yayasan)
select 1 + f, 'Yayasan ' || f, 'Jl. Yayasan No. ' || f, '(022) 700' || f
from generate_series(1, 10) f;

insert into tmsekolah (kode, kodeyayasan, nis, sekolah, alamat, telp, kota, kepsekolah,
                       bendahara, idproduct, sesion)
select g.kode, 2 + (g.s - 1) % 10, '3010204' || lpad(g.s::text, 5, '0'),
       'SMA Bangsa ' || g.s, 'Jl. Sekolah No. ' || g.s, '(022) 73' || lpad(g.s::text, 5, '0'),
       'Bandung', 'Kepala ' || g.s, 'Bendahara ' || g.s, 'BENCH' || g.s, 'bench' || g.s
from g_sekolah g;

-- Three years; 2026/2027 (kode 4) is the one with placements and payments.
insert into tmthnpelajaran (kode, thnpelajaran)
values (2, '2024/2025'), (3, '2025/2026'), (4, '2026/2027');

-- Users: 3 per school; the first is the administrator, the second the busy
-- cashier, the third takes a quarter of the receipts.
insert into tuser (kode, kodesekolah, usr, nama, pwd)
select 1 + (g.s - 1) * 3 + u, g.kode, (array['admin', 'kasir1', 'kasir2'])[u],
       (array['Administrator', 'Kasir Satu ', 'Kasir Dua '])[u] || g.s, null
from g_sekolah g, generate_series(1, 3) u;

insert into tmkelas (kode, kodesekolah, kelas)
select 1 + (g.s - 1) * 3 + l, g.kode, (array['X', 'XI', 'XII'])[l]
from g_sekolah g, generate_series(1, 3) l;
insert into tmjurusan (kode, kodesekolah, jurusan)
select 1 + (g.s - 1) * 2 + m, g.kode, (array['IPA', 'IPS'])[m]
from g_sekolah g, generate_series(1, 2) m;
insert into tmruang (kode, kodesekolah, ruang)
select 1 + g.s, g.kode, '1' from g_sekolah g;

insert into tskelas (kode, kodesekolah, kodekelas, kodejurusan, koderuang)
select 1 + (g.s - 1) * 6 + c, g.kode, 1 + (g.s - 1) * 3 + (c + 1) / 2,
       1 + (g.s - 1) * 2 + 2 - c % 2, 1 + g.s
from g_sekolah g, generate_series(1, 6) c;

-- Students and their placements (placement keys start at 100000 so that they
-- never coincide with the student keys); every 97th student has moved away.
create temp table g_siswa as
select g.s, g.kode as kodesekolah, i,
       1 + (g.s - 1) * 600 + i as kodesiswa,
       99999 + (g.s - 1) * 600 + i as kodeperiode,
       1 + (g.s - 1) * 6 + (i - 1) / 100 + 1 as kodeskelas,
       (i - 1) / 200 + 1 as tingkat
from g_sekolah g, generate_series(1, 600) i;
alter table g_siswa add primary key (kodeperiode);

insert into tsiswa (kode, kodesekolah, barcode, nisn, noinduk, nama, tmp_lhr, tgl_lhr, alamat,
                    wali, nohp_wali, kodejeniskel, iswa)
select x.kodesiswa, x.kodesekolah, (20000000 + x.kodesiswa)::text,
       '00' || (30000000 + x.kodesiswa), '26' || lpad(x.i::text, 4, '0'),
       (array['Ahmad', 'Budi', 'Siti', 'Dewi', 'Rizki', 'Putri', 'Fajar', 'Ayu', 'Dimas',
              'Rina', 'Bayu', 'Indah'])[1 + pg_temp.h(x.kodesiswa, 1) % 12] || ' '
       || (array['Pratama', 'Saputra', 'Wijaya', 'Hidayat', 'Lestari', 'Rahayu', 'Nugroho',
                 'Santoso', 'Utami', 'Permana'])[1 + pg_temp.h(x.kodesiswa, 2) % 10] || ' '
       || x.i,
       'Bandung', date '2010-01-01' + (pg_temp.h(x.kodesiswa, 3) % 1000)::int,
       'Jl. Murid No. ' || x.i, 'Wali ' || x.i,
       '0812' || lpad((pg_temp.h(x.kodesiswa, 4) * 37)::text, 8, '0'),
       1 + x.i % 2, x.i % 4 <> 3
from g_siswa x;

insert into tperiode (kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif)
select x.kodeperiode, x.kodesekolah, 4, x.kodesiswa, x.kodeskelas, x.i % 97 <> 0
from g_siswa x;

-- Types (t) and items (u) of each school: 1 SPP monthly (items SPP, Komite),
-- 2 Uang Gedung installment (Pembangunan, Sarana), 3 Biaya Ujian installment
-- (Ujian, Try Out), 4 Seragam per item (Batik, Olahraga, Buku), 5 Infaq
-- voluntary (Infaq Jumat), 6 and 7 bookkeeping types (Dana BOS, ATK).
create temp table g_uraian (u int, t int, nama text, besar numeric);
insert into g_uraian values
    (1, 1, 'SPP', 250000), (2, 1, 'Uang Komite', 50000),
    (3, 2, 'Dana Pembangunan', 1500000), (4, 2, 'Sarana Prasarana', 500000),
    (5, 3, 'Ujian Sekolah', 300000), (6, 3, 'Try Out', 150000),
    (7, 4, 'Seragam Batik', 175000), (8, 4, 'Seragam Olahraga', 125000),
    (9, 4, 'Buku Paket', 400000), (10, 5, 'Infaq Jumat', 20000),
    (11, 6, 'Dana BOS', 0), (12, 7, 'ATK', 0);

insert into tmjenispembayaran (kode, kodesekolah, jenispembayaran, isbulanan, isangsuran,
                               isperitem, issukarela, ispembayaran)
select 1 + (g.s - 1) * 7 + t, g.kode,
       (array['SPP', 'Uang Gedung', 'Biaya Ujian', 'Seragam', 'Infaq', 'Dana BOS',
              'Operasional'])[t],
       t = 1, t in (2, 3), t = 4, t = 5, t <= 5
from g_sekolah g, generate_series(1, 7) t;

insert into tmuraianpembayaran (kode, kodesekolah, uraianpembayaran, ispembayaran)
select 1 + (g.s - 1) * 12 + x.u, g.kode, x.nama, x.t <= 5
from g_sekolah g, g_uraian x;

-- Fees of 2025/2026 and 2026/2027 per level and major (a higher level pays
-- a little more), and the bookkeeping settings.
insert into tspembayaran (kodesekolah, kodekelas, kodejurusan, kodethnpelajaran,
                          kodejenispembayaran, kodeuraianpembayaran, besar, ispembayaran)
select g.kode, 1 + (g.s - 1) * 3 + l, 1 + (g.s - 1) * 2 + m, y,
       1 + (g.s - 1) * 7 + x.t, 1 + (g.s - 1) * 12 + x.u,
       x.besar + (l - 1) * 10000 + (y - 3) * 5000, true
from g_sekolah g, g_uraian x, generate_series(1, 3) l, generate_series(1, 2) m,
     generate_series(3, 4) y
where x.t <= 5;

insert into tspembayaran (kodesekolah, kodethnpelajaran, kodejenispembayaran,
                          kodeuraianpembayaran, besar, ispembayaran)
select g.kode, 4, 1 + (g.s - 1) * 7 + x.t, 1 + (g.s - 1) * 12 + x.u, 0, false
from g_sekolah g, g_uraian x
where x.t > 5;

-- Discounts: every 10th student 50,000 off SPP in every month, every 20th
-- 250,000 off the building fund, every 50th a surcharge on Komite in July.
insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                       besar, tambahan)
select x.kodeperiode, 1 + (x.s - 1) * 7 + 1, 1 + (x.s - 1) * 12 + 1, b, 50000, 0
from g_siswa x, generate_series(1, 12) b
where x.i % 10 = 0
union all
select x.kodeperiode, 1 + (x.s - 1) * 7 + 2, 1 + (x.s - 1) * 12 + 3, 0, 250000, 0
from g_siswa x
where x.i % 20 = 5
union all
select x.kodeperiode, 1 + (x.s - 1) * 7 + 1, 1 + (x.s - 1) * 12 + 2, 1, 0, 10000
from g_siswa x
where x.i % 50 = 7;

-- Receipts. Monthly: July 2026 to February 2027, one receipt per paid month
-- in that month with the SPP and Komite lines; about one month in ten is
-- skipped. Installments: half the students pay the building fund in two
-- parts, a third the exam fee once. Per item: a third buy their uniforms and
-- books. Voluntary: a fifth give to the Friday collection.
create temp table g_bayar as
select x.*, 1 as jenis, b as kodebulan, b as urut,
       (date '2026-07-01' + make_interval(months => b - 1))::date
           + (pg_temp.h(x.kodeperiode, b) % 28)::int as tgl
from g_siswa x, generate_series(1, 8) b
where pg_temp.h(x.kodeperiode, 100 + b) % 10 <> 0
union all
select x.*, 2, 0, a,
       date '2026-08-03' + ((a - 1) * 90 + pg_temp.h(x.kodeperiode, 200 + a) % 40)::int
from g_siswa x, generate_series(1, 2) a
where x.i % 2 = 0
union all
select x.*, 3, 0, 1, date '2026-10-01' + (pg_temp.h(x.kodeperiode, 300) % 60)::int
from g_siswa x
where x.i % 3 = 0
union all
select x.*, 4, 0, 1, date '2026-07-10' + (pg_temp.h(x.kodeperiode, 400) % 30)::int
from g_siswa x
where x.i % 3 = 1
union all
select x.*, 5, 0, 1, date '2026-09-01' + (pg_temp.h(x.kodeperiode, 500) % 150)::int
from g_siswa x
where x.i % 5 = 2;

create temp table g_nota as
select 1 + row_number() over (order by b.tgl, b.kodeperiode, b.jenis, b.urut) as kode,
       b.*,
       row_number() over (partition by b.kodeperiode, b.tgl order by b.jenis, b.urut) as ke,
       -- Cashier 2 takes three receipts in four, cashier 3 the rest.
       1 + (b.s - 1) * 3 + case when pg_temp.h(b.kodeperiode, b.tgl - date '2026-01-01') % 4 = 0
                                then 3 else 2 end as kodeuser,
       case when pg_temp.h(b.kodeperiode, 600 + b.urut + b.jenis * 20) % 20 = 0 then 3
            when pg_temp.h(b.kodeperiode, 600 + b.urut + b.jenis * 20) % 20 = 1 then 2
            else 1 end as kodemelalui
from g_bayar b;

-- Receipt numbers as the payment window makes them (placement keys have six
-- digits here, so they need no padding).
insert into tmtransaksi (kode, nota, kodeperiode, tgl, ke, kodeuser, kodesekolah,
                         kodethnpelajaran, kodemelalui, norefbank, dibayar, kembali, isprint)
select n.kode,
       n.kodesekolah || to_char(n.tgl, 'DDMMYY') || '4' || n.kodeperiode || n.ke,
       n.kodeperiode, n.tgl, n.ke, n.kodeuser, n.kodesekolah, 4, n.kodemelalui,
       case when n.kodemelalui = 3 then 'TRF' || n.kode end,
       0, 0,
       -- The last days' receipts include a few still open.
       not (n.tgl > date '2027-02-20' and pg_temp.h(n.kode, 7) % 5 = 0)
from g_nota n;

-- Lines: the items of the receipt's type; the second installment pays the
-- building fund's remainder, a per-item receipt one to three items.
insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                         ket1, ket2, ket3, ket4, ket5, angsuranke, debet, kredit,
                         ispembayaran, ismasuk, idtransaksi)
select n.kode, 1 + (n.s - 1) * 7 + x.t, 1 + (n.s - 1) * 12 + x.u, n.kodebulan,
       case n.jenis when 1 then 'SPP Bulan ' || (array['Juli', 'Agustus', 'September', 'Oktober',
                                                        'November', 'Desember', 'Januari',
                                                        'Februari'])[n.kodebulan]
                    when 2 then 'Uang Gedung Angsuran ke ' || n.urut
                    when 3 then 'Biaya Ujian Angsuran ke 1'
                    else 'Pembayaran ' || x.nama end,
       x.nama, 'Pembayaran ' || x.nama, 'Pembayaran ' || x.nama || ' Oleh Siswa ' || n.i, '',
       n.urut,
       case when n.jenis = 1 and x.u = 1 and n.i % 10 = 0 then x.besar + (n.tingkat - 1) * 10000 + 5000 - 50000
            when n.jenis = 1 and x.u = 2 and n.kodebulan = 1 and n.i % 50 = 7 then x.besar + (n.tingkat - 1) * 10000 + 5000 + 10000
            when n.jenis = 2 then round((x.besar + (n.tingkat - 1) * 10000 + 5000) / 2)
            when n.jenis = 5 then 10000 + pg_temp.h(n.kodeperiode, 700) % 5 * 5000
            else x.besar + (n.tingkat - 1) * 10000 + 5000 end,
       0, true, true,
       to_char(n.tgl, 'DDMMYY') || '4' || n.kodeperiode || n.ke || n.urut
from g_nota n
join g_uraian x on x.t = n.jenis
where n.jenis <> 4 or pg_temp.h(n.kodeperiode, 800 + x.u) % 3 <> 0;

-- School cash book: one hand entry a day per school, in and out by turns.
insert into tpembukuan (kodesekolah, kodethnpelajaran, tgl, nota, kodeuser, ket3, debet, kredit,
                        ismasuk, ispembayaran, ke, kodejenispembayaran, kodeuraianpembayaran)
select g.kode, 4, d::date,
       '6' || g.kode || '4' || to_char(d, 'DDMMYY') || lpad('1', 4, '0'),
       1 + (g.s - 1) * 3 + 1,
       case when n % 2 = 0 then 'Penerimaan Dana BOS' else 'Belanja ATK' end,
       case when n % 2 = 0 then 500000 + pg_temp.h(g.s, n) % 10 * 10000 else 0 end,
       case when n % 2 = 0 then 0 else 100000 + pg_temp.h(g.s, n) % 10 * 5000 end,
       n % 2 = 0, false, 1,
       case when n % 2 = 0 then 1 + (g.s - 1) * 7 + 6 else 0 end,
       case when n % 2 = 0 then 1 + (g.s - 1) * 12 + 11 else 0 end
from g_sekolah g,
     generate_series(date '2026-07-01', date '2027-02-28', interval '1 day')
         with ordinality as dd (d, n);

-- Treasurer's book: each cashier deposits each payment type monthly, and
-- the treasurer enters a cash in and a cash out a month.
insert into tbukubendahara (kodethnpelajaran, kodesekolah, tgl, ke, nota, kodeuser, ket,
                            debet, kredit, ismasuk, issetor, kodedari, kodeke)
select 4, g.kode, (date '2026-07-28' + make_interval(months => b - 1))::date, t,
       'bend7' || (1 + (g.s - 1) * 3 + u) || g.kode || '4'
           || to_char(date '2026-07-28' + make_interval(months => b - 1), 'DDMMYY')
           || lpad(((u - 2) * 5 + t)::text, 4, '0'),
       1 + (g.s - 1) * 3 + u, 'Setor ke bendahara',
       1000000 + pg_temp.h(g.s * 100 + u, b * 10 + t) % 50 * 100000, 0, true, true,
       1 + (g.s - 1) * 7 + t, 1 + (g.s - 1) * 7 + 6
from g_sekolah g, generate_series(2, 3) u, generate_series(1, 8) b, generate_series(1, 5) t
union all
select 4, g.kode, (date '2026-07-15' + make_interval(months => b - 1))::date, 20 + k,
       (case k when 1 then 'Bend9' else 'Bend8' end) || g.kode || '4'
           || to_char(date '2026-07-15' + make_interval(months => b - 1), 'DDMMYY')
           || lpad(k::text, 4, '0'),
       1 + (g.s - 1) * 3 + 1, case k when 1 then 'Kas masuk' else 'Kas keluar' end,
       case k when 1 then 2000000 else 0 end, case k when 1 then 0 else 750000 end,
       k = 1, false, null, null
from g_sekolah g, generate_series(1, 8) b, generate_series(1, 2) k;

-- Savings: two to four deposits per student, every third student withdraws
-- once.
insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, kredit, isdebet, kodeuser)
select x.kodesiswa, d.tgl, 1,
       '1' || x.kodesiswa || to_char(d.tgl, 'DDMMYY') || '1', 'Setoran',
       20000 + pg_temp.h(x.kodesiswa, 900 + d.k) % 10 * 10000, 0, true,
       1 + (x.s - 1) * 3 + 2
from g_siswa x
cross join lateral (
    select k, date '2026-07-05' + (k - 1) * 60 + (pg_temp.h(x.kodesiswa, 950 + k) % 50)::int as tgl
    from generate_series(1, 2 + (pg_temp.h(x.kodesiswa, 990) % 3)::int) k
) d
union all
select x.kodesiswa, date '2027-01-20' + (pg_temp.h(x.kodesiswa, 999) % 20)::int, 1,
       '2' || x.kodesiswa || to_char(date '2027-01-20' + (pg_temp.h(x.kodesiswa, 999) % 20)::int, 'DDMMYY') || '1',
       'Penarikan', 0, 15000, false, 1 + (x.s - 1) * 3 + 3
from g_siswa x
where x.i % 3 = 0;

-- Later inserts by the program get keys past the generated ones.
do $$
declare
    t text;
begin
    foreach t in array array['tmyayasan', 'tmsekolah', 'tuser', 'tmthnpelajaran', 'tmkelas',
                             'tmjurusan', 'tmruang', 'tskelas', 'tsiswa', 'tperiode',
                             'tmjenispembayaran', 'tmuraianpembayaran', 'tspembayaran',
                             'tpotongan', 'tmtransaksi', 'tdtransaksi', 'tpembukuan',
                             'tbukubendahara', 'ttabungan'] loop
        execute format('select setval(pg_get_serial_sequence(%L, ''kode''), '
                       'greatest((select max(kode) from %I), 2))', t, t);
    end loop;
end
$$;
