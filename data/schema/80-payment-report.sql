-- The payment report of one school and month looks the student up once per
-- receipt's placement and the class once per class of those placements
-- (each lookup is a limited subquery, so the planner keeps it a lookup),
-- instead of joining every class of the server, which it hashes whole.
create or replace view qrlaporanpembayaran as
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
