-- A savings movement's number is its student, kind, day and counter: two
-- movements never share them.
create unique index ttabungan_ke_key on ttabungan (kodesiswa, isdebet, tgl, ke);

-- The savings report and statement read one school's (or one student's)
-- movements: reach them through the school's students and the movements'
-- index by student, never by scanning every school's movements of the range.
-- The fence (offset 0) keeps the planner from turning this into a scan of
-- all schools' movements (by date or whole), which it prefers for longer
-- ranges. The operator's name is joined once, outside the branches.
-- Movements without a student keep their row.
create or replace view qrlaporantabungan as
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

-- Receipts paid from savings of one school in a date range.
create index tmtransaksi_tabungan on tmtransaksi (kodesekolah, tgl)
    where isprint and kodemelalui = 2;

-- A school's students for the savings report without a visit to each
-- student's row.
create index tsiswa_kodesekolah_tabungan on tsiswa (kodesekolah) include (kode, noinduk, barcode, nama);

-- A school's placements by student, for the class the savings report shows.
create index tperiode_sekolah_siswa on tperiode (kodesekolah, kodesiswa)
    include (kodethnpelajaran, kodeskelas, kode);
